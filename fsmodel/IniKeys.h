#pragma once
// The keys a configuration struct keeps in the program's ini file, as one table per struct: each
// key's name, the member it fills and the member's default. Reading, writing and the defaults all
// walk that table, so a key is named once.
#include "fsmodel/IniCfg.h"

#include <QString>
#include <span>
#include <type_traits>
#include <variant>

namespace fsmodel {

// Reads a number or a flag the way the configuration stores them; false (the field unchanged) when
// the key is absent or does not read, or the number is not finite.
bool IniReadDouble(const IniCfg& ini, const QString& key, double& field);
bool IniReadInt(const IniCfg& ini, const QString& key, int& field);
bool IniReadFlag(const IniCfg& ini, const QString& key, bool& field);
// The stored forms of a number (empty for a null) and of a flag.
QString IniNumberText(double v);
inline QString IniFlagText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

// One key of struct S. The member's type is the key's kind: a number (double), a whole number
// (int), a flag (bool, stored as 1 or 0) or a text. A text default is either fixed or made from the
// struct (a folder under the user's home, say). The constructors pair each member type with a
// default of its own type.
template <class S> struct IniKey {
    using TextDefault = QString (*)(const S&);

    IniKey(const char* name_, double S::*m, double d) : name(name_), member(m), def(d) {}
    IniKey(const char* name_, int S::*m, int d) : name(name_), member(m), def(d) {}
    IniKey(const char* name_, bool S::*m, bool d) : name(name_), member(m), def(d) {}
    IniKey(const char* name_, QString S::*m, const char* d) : name(name_), member(m), def(d) {}
    IniKey(const char* name_, QString S::*m, TextDefault d) : name(name_), member(m), def(d) {}

    const char* name;
    std::variant<double S::*, int S::*, bool S::*, QString S::*> member;
    std::variant<double, int, bool, const char*, TextDefault> def;
};

template <class S> using IniKeys = std::span<const IniKey<S>>;

// Sets every member of the table to its default.
template <class S> void IniSetDefaults(IniKeys<S> keys, S& s) {
    for (const IniKey<S>& k : keys) {
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, QString>) {
                    if (const char* const* fixed = std::get_if<const char*>(&k.def))
                        s.*member = QString::fromUtf8(*fixed);
                    else
                        s.*member = std::get<typename IniKey<S>::TextDefault>(k.def)(s);
                } else {
                    s.*member = std::get<T>(k.def);
                }
            },
            k.member);
    }
}

// Takes every key the file gives: a number or flag only when it reads, a text only when it is not
// empty; any other member keeps what it held.
template <class S> void IniReadKeys(IniKeys<S> keys, const IniCfg& ini, S& s) {
    for (const IniKey<S>& k : keys) {
        const QString key = QString::fromLatin1(k.name);
        std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, double>) {
                    IniReadDouble(ini, key, s.*member);
                } else if constexpr (std::is_same_v<T, int>) {
                    IniReadInt(ini, key, s.*member);
                } else if constexpr (std::is_same_v<T, bool>) {
                    IniReadFlag(ini, key, s.*member);
                } else {
                    const QString v = ini.Get(key);
                    if (!v.isEmpty())
                        s.*member = v;
                }
            },
            k.member);
    }
}

// Sets every key of the table, in table order, in the stored form of its kind.
template <class S> void IniWriteKeys(IniKeys<S> keys, const S& s, IniCfg& ini) {
    for (const IniKey<S>& k : keys) {
        const QString text = std::visit(
            [&](auto member) {
                using T = std::remove_cvref_t<decltype(s.*member)>;
                if constexpr (std::is_same_v<T, double>)
                    return IniNumberText(s.*member);
                else if constexpr (std::is_same_v<T, int>)
                    return QString::number(s.*member);
                else if constexpr (std::is_same_v<T, bool>)
                    return IniFlagText(s.*member);
                else
                    return s.*member;
            },
            k.member);
        ini.Set(QString::fromLatin1(k.name), text);
    }
}

} // namespace fsmodel
