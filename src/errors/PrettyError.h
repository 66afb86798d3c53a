#pragma once

#include <QString>

#include <exception>

// One line of readable text for any failure. Decoding failures name their kind
// and the field where reading stopped ("missing key 'status' ([3])"); every
// other error gives its own readable description.
QString prettyError(const std::exception& error);
