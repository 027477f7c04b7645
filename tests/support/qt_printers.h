#pragma once
// Lets GoogleTest show Qt texts as text in failure messages. Force-included into every test source (see
// tests/CMakeLists.txt): a printer seen by only some sources would leave the linker to pick either
// instantiation of GoogleTest's printer for QString.
#include <QByteArray>
#include <QString>

#include <ostream>

inline void PrintTo(const QString &value, std::ostream *os) { *os << '"' << value.toStdString() << '"'; }
inline void PrintTo(const QByteArray &value, std::ostream *os) { *os << '"' << value.toStdString() << '"'; }
