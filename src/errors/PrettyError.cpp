/*
 * Turns any std::exception into one line. Decoding failures get their kind and dotted path, and
 * every other error gets its own text.
 */
#include "errors/PrettyError.h"

#include "errors/DecodingError.h"
#include "errors/Error.h"

QString prettyError(const std::exception& error) {
    // This test must come before the Error test: a DecodingError is also an Error and would
    // otherwise get only its two-message description.
    if (const auto* decoding = dynamic_cast<const DecodingError*>(&error)) {
        // A path of "items", "[0]", "size" reads "items.[0].size".
        const QString path = decoding->codingPath().join(u'.');
        switch (decoding->kind()) {
        case DecodingError::Kind::TypeMismatch:
            return QStringLiteral("type mismatch at ") + path + QStringLiteral(": ") +
                   decoding->debugDescription();
        case DecodingError::Kind::ValueNotFound:
            return QStringLiteral("value not found at ") + path;
        case DecodingError::Kind::KeyNotFound:
            return QStringLiteral("missing key '") + decoding->missingKey() +
                   QStringLiteral("' (") + path + QStringLiteral(")");
        case DecodingError::Kind::DataCorrupted:
            return QStringLiteral("data corrupted at ") + path + QStringLiteral(": ") +
                   decoding->debugDescription();
        }
        // Reached only for a kind outside the enumerators.
        return decoding->description();
    }
    if (const auto* own = dynamic_cast<const Error*>(&error))
        return own->description();
    // Library exceptions (std::bad_alloc and the like) have only their C text.
    return QString::fromUtf8(error.what());
}
