/*
 * Rethrows the failure to pick its text: an Error's description, a standard exception's message,
 * or a fixed sentence for anything else.
 */
#include "app/ReadableDescription.h"

#include "errors/Error.h"

QString readableDescription(const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const Error& error) {
        return error.description();
    } catch (const std::exception& error) {
        return QString::fromUtf8(error.what());
    } catch (...) {
    }
    return QStringLiteral("The operation couldn't be completed.");
}
