#pragma once
// The one hash combiner behind the identity of a station: an entry of a data file and the
// calculation record made from it must fold the same items in the same order through this class,
// or the answer file cannot find the result rows of its entries.
#include <QString>
#include <cstdint>
#include <cstring>

namespace fsmodel {

class HcmHashBuilder {
public:
    HcmHashBuilder& Add(bool b) { return Mix(b ? 1u : 0u); }

    HcmHashBuilder& Add(double d) {
        if (d == 0)
            d = 0; // -0.0 and 0.0 are the same frequency
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return Mix(Fnv(&bits, sizeof bits));
    }

    HcmHashBuilder& Add(const QString& s) {
        return Mix(Fnv(s.constData(), std::size_t(s.size()) * sizeof(QChar)));
    }

    // Folded to 32 bits.
    std::uint32_t Value() const { return std::uint32_t(h_ ^ (h_ >> 32)); }

private:
    static std::uint64_t Fnv(const void* data, std::size_t n) {
        std::uint64_t h = 1469598103934665603ull;
        const unsigned char* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < n; i++) {
            h ^= p[i];
            h *= 1099511628211ull;
        }
        return h;
    }
    // Order-sensitive: the running value is scrambled before each item joins.
    HcmHashBuilder& Mix(std::uint64_t v) {
        h_ ^= v + 0x9e3779b97f4a7c15ull + (h_ << 6) + (h_ >> 2);
        return *this;
    }

    std::uint64_t h_ = 0;
};

// The seven identity items, in their fixed order.
inline std::uint32_t HcmStationHash(bool isTx, bool isPassive, double frequencyGHz, const QString& name,
                                    const QString& country, const QString& longitude,
                                    const QString& latitude) {
    return HcmHashBuilder()
        .Add(isTx)
        .Add(isPassive)
        .Add(frequencyGHz)
        .Add(name)
        .Add(country)
        .Add(longitude)
        .Add(latitude)
        .Value();
}

} // namespace fsmodel
