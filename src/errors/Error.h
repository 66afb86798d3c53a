#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// Base of every failure the program reports. Failures travel as exceptions
// through coroutines (QCoro::Task) and reach the screens as their readable
// description; nothing downstream reads codes.
class Error : public std::exception {
public:
    ~Error() override = default;

    // The text a screen shows for this failure.
    virtual QString description() const = 0;

    const char* what() const noexcept override;

private:
    mutable QByteArray m_what;
};
