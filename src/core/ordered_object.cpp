#include "core/ordered_object.h"

#include <QHashFunctions>
#include <QRandomGenerator>

namespace ObjectIndexHash {

std::uint64_t seed() noexcept
{
    // Drawn from the system's source, not from Qt's hash seed: that one can be fixed by an environment
    // variable, and the index must stay keyed whatever the environment says.
    static const std::uint64_t drawn = [] {
        std::uint64_t value = 0;
        while (value == 0)
            value = QRandomGenerator::system()->generate64();
        return value;
    }();
    return drawn;
}

std::uint32_t of(std::string_view key) noexcept
{
    // Qt's keyed hash of bytes (SipHash or AES rounds, as the processor allows).
    const std::size_t h = qHashBits(key.data(), key.size(), std::size_t(seed()));
    return std::uint32_t(h ^ (std::uint64_t(h) >> 32));
}

} // namespace ObjectIndexHash
