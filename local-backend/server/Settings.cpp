/*
 * Builds the server's Settings from environment variables and command-line options, and derives
 * the libpq connection string and the intake limits from them. parse first collects the TW_LB_
 * variables for every known option, then lets command-line options overwrite them. Only then does
 * it convert each value, default it from the shared limits, clamp it, and check the required ones.
 * conninfo and intakeLimits read an already parsed Settings and change nothing in it.
 */
#include "Settings.h"

#include "Limits.h"

#include <QMap>

#include <algorithm>
#include <stdexcept>

namespace lb {

namespace {

QString envName(const QString& option) {
    // For example, db-host is read from TW_LB_DB_HOST.
    return QStringLiteral("TW_LB_") + option.toUpper().replace('-', '_');
}

// Refuses text that is not a whole number as well as a number below min: with min 1, both "0" and
// "ten" throw invalid_argument naming the option.
qint64 toNumber(const QString& option, const QString& text, qint64 min) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < min)
        throw std::invalid_argument(
            QStringLiteral("--%1 needs a whole number of at least %2, got \"%3\"")
                .arg(option)
                .arg(min)
                .arg(text)
                .toStdString());
    return v;
}

// Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
// doubled in turn; a'b becomes 'a\'b'.
QByteArray conninfoValue(const QString& v) {
    QByteArray out = v.toUtf8();
    out.replace('\\', "\\\\").replace('\'', "\\'");
    return '\'' + out + '\'';
}

} // namespace

Settings Settings::parse(const QStringList& arguments, const QProcessEnvironment& env) {
    static const QStringList valued = {"host",
                                       "port",
                                       "port-file",
                                       "db-host",
                                       "db-port",
                                       "db-name",
                                       "db-user",
                                       "jwt-secret-file",
                                       "anon-key-file",
                                       "outbox-dir",
                                       "access-token-lifetime",
                                       "upload-limit",
                                       "request-timeout",
                                       "idle-timeout",
                                       "body-rate-floor",
                                       "body-rate-window",
                                       "body-budget",
                                       "row-limit",
                                       "body-reserve",
                                       "body-share",
                                       "max-connections",
                                       "workers",
                                       "read-workers"};
    static const QStringList flags = {"confirm-email", "print-anon-key"};

    QMap<QString, QString> values;
    // The environment is read first, so a command-line option for the same name overwrites its
    // value.
    for (const QString& name : valued + flags) {
        if (env.contains(envName(name)))
            values[name] = env.value(envName(name));
    }
    // Index 0 is the program name. Only the "--name value" form is read: --port=8080 is an unknown
    // option. The argument after a valued option is taken as its value even if it starts with
    // "--".
    for (int i = 1; i < arguments.size(); ++i) {
        const QString arg = arguments[i];
        if (!arg.startsWith(QLatin1String("--")))
            throw std::invalid_argument(("unexpected argument: " + arg).toStdString());
        const QString name = arg.mid(2);
        if (flags.contains(name)) {
            // A flag given on the command line is always on; one from the environment keeps its
            // text and is judged by flag below.
            values[name] = QStringLiteral("1");
        } else if (valued.contains(name)) {
            if (i + 1 >= arguments.size())
                throw std::invalid_argument(("missing value for " + arg).toStdString());
            values[name] = arguments[++i];
        } else {
            throw std::invalid_argument(("unknown option: " + arg).toStdString());
        }
    }

    Settings s;
    s.host = values.value("host", s.host);
    if (values.contains("port"))
        s.port = int(toNumber("port", values["port"], 0));
    s.portFile = values.value("port-file");
    s.dbHost = values.value("db-host");
    if (values.contains("db-port"))
        s.dbPort = int(toNumber("db-port", values["db-port"], 1));
    s.dbName = values.value("db-name", s.dbName);
    s.dbUser = values.value("db-user", s.dbUser);
    s.jwtSecretFile = values.value("jwt-secret-file");
    s.anonKeyFile = values.value("anon-key-file");
    s.outboxDir = values.value("outbox-dir");
    s.accessTokenLifetime =
        values.contains("access-token-lifetime")
            ? toNumber("access-token-lifetime", values["access-token-lifetime"], 1)
            : tw::limits::kAccessTokenLifetimeSeconds;
    s.uploadLimit = values.contains("upload-limit")
                        ? toNumber("upload-limit", values["upload-limit"], 1)
                        : tw::limits::kUploadCapBytes;
    const auto number = [&](const char* option, qint64 fallback, qint64 min) {
        return values.contains(option) ? toNumber(option, values[option], min) : fallback;
    };
    s.requestTimeout = number("request-timeout", tw::limits::kRequestHeadSeconds, 1);
    s.idleTimeout = number("idle-timeout", tw::limits::kIdleConnectionSeconds, 1);
    s.bodyRateFloor = number("body-rate-floor", tw::limits::kBodyFloorBytesPerSecond, 0);
    s.bodyRateWindow = number("body-rate-window", tw::limits::kBodyRateWindowSeconds, 1);
    s.bodyBudget = number("body-budget", tw::limits::kBodyBudgetBytes, 1);
    s.rowLimit = number("row-limit", tw::limits::kReplyRowCapBytes, 1);
    // Both the reserve and the share are capped at the whole body budget.
    s.bodyReserve =
        std::min(number("body-reserve", tw::limits::kBodyReserveBytes, 0), s.bodyBudget);
    s.bodyShare = std::min(number("body-share", tw::limits::kBodyShareBytes, 1), s.bodyBudget);
    // max-connections is capped at 1 << 20 (1,048,576) and workers at 256, keeping both well
    // inside int.
    s.maxConnections = int(std::min<qint64>(
        number("max-connections", tw::limits::kMaxConnections, 1), 1 << 20));
    s.workers = int(std::min<qint64>(number("workers", tw::limits::kWorkers, 1), 256));
    // With a single worker there is none to keep back.
    s.readWorkers = int(std::min<qint64>(
        number("read-workers",
               std::max<qint64>(1, s.workers - tw::limits::kWorkersKeptForShortRequests), 1),
        s.workers));
    auto flag = [&](const char* name) {
        const QString v = values.value(name);
        // Empty, "0" and "false" are off; any other text, such as "yes", is on.
        return !v.isEmpty() && v != QLatin1String("0") && v != QLatin1String("false");
    };
    s.confirmEmail = flag("confirm-email");
    s.printAnonKey = flag("print-anon-key");

    // With print-anon-key set, only the JWT secret file is required; otherwise the anon key file,
    // a database host and an outbox directory are required too.
    if (s.jwtSecretFile.isEmpty())
        throw std::invalid_argument("--jwt-secret-file is required");
    if (!s.printAnonKey) {
        if (s.anonKeyFile.isEmpty())
            throw std::invalid_argument("--anon-key-file is required");
        if (s.dbHost.isEmpty())
            throw std::invalid_argument("--db-host is required");
        if (s.outboxDir.isEmpty())
            throw std::invalid_argument("--outbox-dir is required");
    }
    return s;
}

QByteArray Settings::conninfo() const {
    // Each text value is quoted through conninfoValue; the port is a plain number and needs no
    // quoting.
    return "host=" + conninfoValue(dbHost) + " port=" + QByteArray::number(dbPort) +
           " dbname=" + conninfoValue(dbName) + " user=" + conninfoValue(dbUser) +
           " application_name='ternwhistle-local-backend'";
}

IntakeLimits Settings::intakeLimits() const {
    // Seconds past a day are no deadline anyone waits for; the cap keeps the
    // millisecond arithmetic far from overflow.
    const auto ms = [](qint64 seconds) {
        // A 90,000-second setting thus becomes 86,400,000 ms.
        return std::chrono::milliseconds(std::min<qint64>(seconds, 86400) * 1000);
    };
    IntakeLimits limits;
    // The byte and connection limits pass through unchanged; only the three time values are
    // converted.
    limits.uploadBytes = uploadLimit;
    limits.headDeadline = ms(requestTimeout);
    limits.idleTimeout = ms(idleTimeout);
    limits.bodyFloorBytesPerSecond = bodyRateFloor;
    limits.bodyRateWindow = ms(bodyRateWindow);
    limits.bodyBudgetBytes = bodyBudget;
    limits.bodyReserveBytes = bodyReserve;
    limits.bodyShareBytes = bodyShare;
    limits.maxConnections = maxConnections;
    return limits;
}

} // namespace lb
