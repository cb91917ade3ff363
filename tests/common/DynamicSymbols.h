#pragma once
// The symbols a shared library defines for others to bind to, read from its ELF dynamic symbol
// table, so a test can hold a module to exporting only its entries.
#include <QString>
#include <QStringList>

struct DynamicSymbols {
    bool read = false;     // the file was a readable 64-bit ELF file with a dynamic symbol table
    QString problem;       // why not, when it was not
    QStringList functions; // global and weak functions defined in the file, sorted
    QStringList others;    // the other global, weak and unique symbols it defines (objects), sorted
};

DynamicSymbols ReadDynamicSymbols(const QString& path);
