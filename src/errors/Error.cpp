/*
 * Builds what() once from description(); a throw yields the fixed text "error".
 */
#include "errors/Error.h"

const char* Error::what() const noexcept {
    try {
        if (m_what.isEmpty())
            m_what = description().toUtf8();
    } catch (...) {
        return "error";
    }
    return m_what.constData();
}
