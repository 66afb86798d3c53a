#pragma once

#include "Http.h"

#include <QString>

namespace lb::html {

// Escapes text for element content and quoted attribute values alike.
QString escape(const QString& text);

// A whole page: no script, nothing loaded from elsewhere, never cached, never
// framed, and the address (which holds the link's token) never sent to another site.
// (With no referrer at all, browsers post the forms with the origin "null".)
HttpResponse page(int status, const QString& title, const QString& bodyHtml);

// A titled message page with one paragraph of plain text.
HttpResponse message(int status, const QString& title, const QString& text);

// The answer to a method the pages do not take.
HttpResponse notAllowed();

} // namespace lb::html
