#pragma once
// Lets GoogleTest print Qt values readably in failure messages instead of as raw bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}

// Force-included into every test source (tests/CMakeLists.txt): a printer that only some sources saw
// would leave the linker to pick either instantiation of GoogleTest's QString printer.
