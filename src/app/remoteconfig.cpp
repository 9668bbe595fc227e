/*
 * Serves settings by key from a JSON document, fetched over the network or, when the deployment
 * url is empty, read from the assets. The calls go in order: initialize, which also clears the
 * defaults, then set_defaults, ensure_initialized and fetch_and_activate, whose outcomes reach the
 * receiver as posted events. The getters convert what value() finds, first in active_ and then in
 * defaults_, so they also work before a fetch completes.
 */
#include "app/remoteconfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <cmath>
#include <optional>

#include "accounts/http_job.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"
#include "platform/scheduler.h"

namespace qv {

namespace {
constexpr int log_id = 30;
}

// The file is read once, on the first call. Later calls return the same object by reference, so a
// change made through it reaches the next ensure_initialized and fetch.
remoteconfig::deployment_settings& remoteconfig::deployment()
{
    static deployment_settings s = [] {
        deployment_settings d;
        std::optional<QByteArray> bytes;
        try {
            bytes = rt::files::read_if_present(rt::folders::assets(), QStringLiteral("config/remoteconfig.json"));
        } catch (const rt::files::read_error& e) {
            rt::log(log_id, QStringLiteral("Remote configuration settings not read: ") + e.message(), 0xFFFF0000);
        }
        // A missing or unreadable file leaves the initial settings, while one that is not a JSON
        // object gives an empty url and so selects the bundled document.
        if (!bytes)
            return d;
        const QJsonObject o = QJsonDocument::fromJson(*bytes).object();
        d.url = o.value(QStringLiteral("url")).toString();
        const double t = o.value(QStringLiteral("timeout_ms")).toDouble(0);
        if (t > 0)
            d.timeout_ms = qint64(t);
        return d;
    }();
    return s;
}

QString remoteconfig::bundled_document_path()
{
    return rt::folders::assets() + QStringLiteral("/config/remoteconfig_defaults.json");
}

QString remoteconfig::cache_path() { return rt::folders::documents() + QStringLiteral("/remoteconfig_cache.json"); }

void remoteconfig::reset()
{
    // Guards taken earlier stop being alive, so a fetch still waiting or an answer still posted
    // does nothing when its turn comes.
    alive_.renew();
    initialized_ = false;
    prefix_.clear();
    receiver_ = nullptr;
    defaults_.clear();
    active_ = QJsonObject();
}

void remoteconfig::initialize(const QString& event_prefix, rt::sub_host* receiver)
{
    reset();
    prefix_ = event_prefix;
    receiver_ = receiver;
}

// Adds to the defaults already held; a key given again takes the newer value.
void remoteconfig::set_defaults(const remoteconfig_defaults& defaults)
{
    for (const auto& [key, value] : defaults)
        defaults_.insert(key, value);
}

bool remoteconfig::address_allowed(const QString& url)
{
    // An empty url passes because fetch then reads the bundled document and contacts no server.
    return url.isEmpty() || http_job::may_carry_password(QUrl(url, QUrl::StrictMode));
}

void remoteconfig::answer(const QString& event, const QVariantList& args)
{
    // Guard, receiver and prefix are copied now, so the posted call reads no member that a reset
    // may have changed; the QPointer turns null if the receiver is destroyed first.
    const rt::life_guard alive(alive_);
    QPointer<rt::sub_host> receiver = receiver_;
    const QString prefix = prefix_;
    rt::post([alive, receiver, prefix, event, args] {
        if (alive.alive() && receiver)
            rt::raise_event(receiver, prefix, event, args);
    });
}

void remoteconfig::ensure_initialized()
{
    const QString url = deployment().url;
    if (!address_allowed(url)) {
        rt::log(log_id, QStringLiteral("Remote configuration refused: not an https address"), 0xFFFF0000);
        answer(QStringLiteral("InitializationFailed"),
               {QStringLiteral("The remote configuration needs an https address.")});
        // After a reset initialized_ is still false here, so a following fetch reports an error
        // without contacting the address.
        return;
    }
    initialized_ = true;
    answer(QStringLiteral("Initialized"), {});
}

void remoteconfig::fetch_and_activate() { rt::start(fetch(rt::life_guard(alive_))); }

// Returns false with out untouched when the file is absent or holds no JSON object; a read error
// passes on to the caller.
bool remoteconfig::read_document(const QString& path, QJsonObject& out)
{
    const std::optional<QByteArray> bytes = rt::files::read_if_present(QString(), path);
    if (!bytes)
        return false;
    const QJsonDocument doc = QJsonDocument::fromJson(*bytes);
    if (!doc.isObject())
        return false;
    out = doc.object();
    return true;
}

bool remoteconfig::read_cache(QJsonObject& out, QString& error)
{
    try {
        return read_document(cache_path(), out);
    } catch (const rt::files::read_error& e) {
        // Not the same as no earlier fetch: the failure says so.
        rt::log(log_id, QStringLiteral("Remote configuration: the earlier values could not be read: ") + e.message(),
                0xFFFF0000);
        // Appended, so the reason the fetch failed stays first in the text.
        error += QStringLiteral(" The values of an earlier fetch could not be read: ") + e.message();
        return false;
    }
}

QCoro::Task<void> remoteconfig::fetch(rt::life_guard alive)
{
    const deployment_settings settings = deployment();
    QJsonObject doc;
    QString error;
    bool fetched = false;
    if (!initialized_) {
        error = QStringLiteral("The remote configuration is not initialised.");
    } else if (settings.url.isEmpty()) {
        try {
            fetched = read_document(bundled_document_path(), doc);
            if (!fetched)
                error = QStringLiteral("The bundled remote configuration could not be read.");
        } catch (const rt::files::read_error& e) {
            error = QStringLiteral("The bundled remote configuration could not be read: ") + e.message();
        }
    } else {
        http_job job(QStringLiteral("remoteconfig"));
        job.timeout_ms = settings.timeout_ms;
        const bool ok = co_await job.get(settings.url, {});
        // Has to come before the steps below, which would otherwise overwrite the cache and
        // active_ with values requested before the reset.
        if (!alive.alive())
            co_return;  // the service was reset meanwhile
        fetched = ok;
        if (ok) {
            doc = job.result().object;
            try {
                rt::files::write_bytes(QString(), cache_path(), QJsonDocument(doc).toJson(QJsonDocument::Compact));
            } catch (const rt::error& e) {
                // Only a copy for a later failed fetch: the values fetched apply all the same.
                rt::log(log_id, QStringLiteral("Remote configuration not cached: ") + e.message());
            }
        } else {
            error = job.result().error.isEmpty() ? QStringLiteral("The remote configuration could not be fetched.")
                                                 : job.result().error;
        }
    }
    int status = status_error;
    if (fetched) {
        // Only a failed download turns to the cache, which fills doc; error keeps the reason for
        // the failure even when the status becomes status_cached.
        status = status_fetched;
    } else if (initialized_ && !settings.url.isEmpty() && read_cache(doc, error)) {
        status = status_cached;  // the last good values stay
        rt::log(log_id, QStringLiteral("Remote configuration: fetch failed, using the values of an earlier fetch"));
    }
    // The document replaces active_ whole, so keys it lacks fall back to the defaults; without
    // success the values in force stay.
    if (is_success(status))
        active_ = doc;
    answer(QStringLiteral("FetchedAndActivatedWithCompletion"), {status, error});
}

QVariant remoteconfig::value(const QString& key) const
{
    // A JSON null counts as absent: {"limit": null} with a default of 5 gives 5.
    const auto it = active_.constFind(key);
    if (it != active_.constEnd() && !it->isNull() && !it->isUndefined())
        return it->toVariant();
    return defaults_.value(key);
}

// The list [1, "a", true] reads "1,a,true"; commas inside an item are not escaped.
static QString list_text(const QVariantList& items)
{
    QStringList parts;
    for (const QVariant& v : items)
        parts << v.toString();
    return parts.join(QLatin1Char(','));
}

// Numbers are true when not zero, text only when it is one of the listed words: " Yes " is true,
// but the text "2" is false although the number 2 is true. A missing key reads false.
bool remoteconfig::get_boolean(const QString& key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            return v.toDouble() != 0;
        case QMetaType::QString: {
            const QString s = v.toString().trimmed().toLower();
            return s == QLatin1String("1") || s == QLatin1String("true") || s == QLatin1String("t") ||
                   s == QLatin1String("yes") || s == QLatin1String("y") || s == QLatin1String("on");
        }
        default:
            return false;
    }
}

qint64 remoteconfig::get_long(const QString& key) const
{
    const QVariant v = value(key);
    double d = 0;
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? 1 : 0;
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Double:
            d = v.toDouble();
            break;
        case QMetaType::QString: {
            bool ok = false;
            // "3e2" gives 300 and "12 px" gives 0; "inf" parses too, hence the finiteness test
            // below.
            d = v.toString().trimmed().toDouble(&ok);
            if (!ok)
                return 0;
            break;
        }
        default:
            return 0;
    }
    // Whole numbers of the 32-bit range that the record's fields hold; anything else reads 0.
    if (!std::isfinite(d) || std::fabs(d) > 2147483647.0)
        return 0;
    // Cuts towards zero: 2.9 gives 2 and -2.9 gives -2.
    return qint64(std::trunc(d));
}

QString remoteconfig::get_string(const QString& key) const
{
    const QVariant v = value(key);
    switch (v.typeId()) {
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
        case QMetaType::Double: {
            const double d = v.toDouble();
            // Whole values go through qint64 because QString::number keeps six significant digits
            // of a double: 1234567 would read "1.23457e+06". The bound keeps that cast in range.
            return d == std::trunc(d) && std::fabs(d) < 1e15 ? QString::number(qint64(d)) : QString::number(d);
        }
        case QMetaType::QVariantList:
            return list_text(v.toList());
        default:
            return v.isValid() ? v.toString() : QString();
    }
}

}  // namespace qv
