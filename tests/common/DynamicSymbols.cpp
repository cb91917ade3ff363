/*
 * Loads a whole ELF file into memory and collects the names its dynamic symbol table defines.
 * Control goes from the file header to the first SHT_DYNSYM section, through that section's
 * sh_link to its string table, then over the symbols. The result's read flag is set only after the
 * last symbol; a failure leaves it false and fills problem.
 */
#include "tests/common/DynamicSymbols.h"

#include <QFile>
#include <cstring>
#include <elf.h>

namespace {

// Copies the bytes because a file offset need not be aligned for T. Subtracting after the first
// test avoids a sum that could wrap: with 100 bytes, offset 90 and a 64-byte T, 10 < 64 gives
// false.
template <class T> bool At(const QByteArray& bytes, quint64 offset, T& out) {
    if (offset > quint64(bytes.size()) || quint64(bytes.size()) - offset < sizeof(T))
        return false;
    std::memcpy(&out, bytes.constData() + offset, sizeof(T));
    return true;
}

} // namespace

DynamicSymbols ReadDynamicSymbols(const QString& path) {
    DynamicSymbols result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.problem = "cannot open " + path + ": " + file.errorString();
        return result;
    }
    const QByteArray bytes = file.readAll();
    Elf64_Ehdr header;
    if (!At(bytes, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64 || header.e_ident[EI_DATA] != ELFDATA2LSB ||
        header.e_shentsize != sizeof(Elf64_Shdr)) {
        result.problem = path + " is not a 64-bit ELF file";
        return result;
    }
    for (int i = 0; i < header.e_shnum; ++i) {
        Elf64_Shdr section;
        if (!At(bytes, header.e_shoff + quint64(i) * sizeof(Elf64_Shdr), section))
            break;
        if (section.sh_type != SHT_DYNSYM)
            continue;
        Elf64_Shdr names;
        // sh_link is the index of the string table's section header. The range test here covers
        // the pointer arithmetic on names.sh_offset below.
        if (section.sh_entsize != sizeof(Elf64_Sym) ||
            !At(bytes, header.e_shoff + quint64(section.sh_link) * sizeof(Elf64_Shdr), names) ||
            names.sh_offset > quint64(bytes.size()) ||
            quint64(bytes.size()) - names.sh_offset < names.sh_size)
            break;
        for (quint64 n = 0; n < section.sh_size / sizeof(Elf64_Sym); ++n) {
            Elf64_Sym sym;
            if (!At(bytes, section.sh_offset + n * sizeof(Elf64_Sym), sym) || sym.st_name >= names.sh_size) {
                result.problem = path + ": damaged dynamic symbol table";
                return result;
            }
            const int bind = ELF64_ST_BIND(sym.st_info), type = ELF64_ST_TYPE(sym.st_info);
            // Undefined symbols are imports, and local ones cannot be bound to from outside.
            if (sym.st_shndx == SHN_UNDEF || type == STT_SECTION || type == STT_FILE ||
                (bind != STB_GLOBAL && bind != STB_WEAK && bind != STB_GNU_UNIQUE))
                continue;
            const char* name = bytes.constData() + names.sh_offset + sym.st_name;
            // The length limit stops at the table's end when a name has no terminating zero.
            const QString text = QString::fromLatin1(name, qstrnlen(name, names.sh_size - sym.st_name));
            (type == STT_FUNC || type == STT_GNU_IFUNC ? result.functions : result.others).append(text);
        }
        result.functions.sort();
        result.others.sort();
        result.read = true;
        return result;
    }
    result.problem = path + " has no dynamic symbol table";
    return result;
}
