#pragma once
// Lets GoogleTest print Qt values readably in failure messages instead of as raw bytes.
#include <QString>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os)
{
    *os << '"' << value.toStdString() << '"';
}
