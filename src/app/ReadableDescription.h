#pragma once

#include <QString>

#include <exception>

// The text a screen shows for a caught failure: an Error's own description,
// else what the exception says.
QString readableDescription(const std::exception_ptr& failure);
