/*
 * Builds the HTML answers of the link pages. escape replaces the five characters that have meaning
 * in markup. page wraps a body in a fixed document and sets fixed headers, and message and
 * notAllowed build on page for plain text.
 */
#include "pages/Html.h"

namespace lb::html {

QString escape(const QString& text) {
    QString out;
    // The input size is only a lower bound, since each escaped character grows the output.
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QStringLiteral("&amp;");
            break;
        case '<':
            out += QStringLiteral("&lt;");
            break;
        case '>':
            out += QStringLiteral("&gt;");
            break;
        case '"':
            out += QStringLiteral("&quot;");
            break;
        // Escaping the apostrophe too lets a value sit in single- or double-quoted attributes.
        case '\'':
            out += QStringLiteral("&#39;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

HttpResponse page(int status, const QString& title, const QString& bodyHtml) {
    // The title is escaped and fills both %1 places, so "A<B" shows as "A&lt;B" in the tab and the
    // heading. The body goes in as given, so callers pass finished HTML. A multi-argument arg
    // substitutes in one pass, so a "%1" inside the title or body is never expanded again.
    const QString text =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
            "<title>%1 · Ternwhistle</title><style>"
            "body{font-family:system-ui,sans-serif;background:#f4f5f7;color:#1d2430;margin:0}"
            "main{max-width:26rem;margin:4rem auto;background:#fff;border-radius:12px;"
            "padding:2rem;box-shadow:0 1px 4px rgba(0,0,0,.12)}"
            "h1{font-size:1.35rem;margin-top:0}"
            "label{display:block;margin:.9rem 0 .3rem;font-weight:600}"
            "input{width:100%;box-sizing:border-box;padding:.55rem;border:1px solid #b8bfcc;"
            "border-radius:6px;font-size:1rem}"
            "button{margin-top:1.2rem;margin-right:.5rem;padding:.6rem 1rem;border:0;"
            "border-radius:6px;background:#1f6feb;color:#fff;font-size:1rem;cursor:pointer}"
            "button.secondary{background:#e4e8ef;color:#1d2430}"
            ".error{background:#fdecec;color:#8a1c1c;padding:.6rem .8rem;border-radius:6px}"
            ".note{color:#5a6372;font-size:.92rem}"
            "</style></head><body><main><h1>%1</h1>\n%2\n</main></body></html>\n")
            .arg(escape(title), bodyHtml);
    HttpResponse r;
    r.status = status;
    r.body = text.toUtf8();
    // The policy allows no script or outside source, only the inline style block. form-action
    // 'self' lets the forms post only to this server.
    r.withHeader("Content-Type", "text/html; charset=utf-8")
        .withHeader("Content-Security-Policy",
                    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                    "frame-ancestors 'none'; base-uri 'none'")
        .withHeader("X-Frame-Options", "DENY")
        .withHeader("X-Content-Type-Options", "nosniff")
        .withHeader("Referrer-Policy", "same-origin")
        .withHeader("Cache-Control", "no-store");
    return r;
}

HttpResponse message(int status, const QString& title, const QString& text) {
    // The text is escaped here, so callers pass plain text and never markup.
    return page(status, title, QStringLiteral("<p>") + escape(text) + QStringLiteral("</p>"));
}

// A 405 page that points the reader back to the mail's link.
HttpResponse notAllowed() {
    return message(405, QStringLiteral("Not allowed"),
                   QStringLiteral("Open the link from the mail in a browser."));
}

} // namespace lb::html
