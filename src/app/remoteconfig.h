#pragma once
// The remote-configuration service. Defaults are registered in code; the values come from a
// JSON document (an object of key -> value) fetched over HTTPS from the configured address,
// or, with no address configured, from the bundled document in the assets. A fetched
// document is cached in the documents folder; a failed fetch falls back to the last good one.
// The service answers on its receiver as events "<prefix>_Initialized",
// "<prefix>_InitializationFailed" (error) and "<prefix>_FetchedAndActivatedWithCompletion"
// (status, error), always after the call that asked for them has returned.
#include <QHash>
#include <QJsonObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <memory>

#include "globals/globalvars.h"
#include "platform/coro.h"
#include "platform/lifetime.h"
#include "platform/modules.h"

namespace qv {

class remoteconfig {
public:
    // Where the document comes from: assets "config/remoteconfig.json" ("url", "timeout_ms").
    struct deployment_settings {
        QString url;  // empty: the bundled document stands for the service
        qint64 timeout_ms = 10000;
    };
    // The settings in use (read from the assets on first use; tests change them).
    static deployment_settings& deployment();

    // Fetch results: two success codes and the failure.
    static constexpr int status_fetched = 0;  // values fetched just now
    static constexpr int status_cached = 1;   // values of an earlier fetch
    static constexpr int status_error = 2;
    static bool is_success(int status) { return status == status_fetched || status == status_cached; }

    // A new, uninitialised service: no receiver, no defaults, no values; pending work dropped.
    void reset();
    void initialize(const QString& event_prefix, rt::sub_host* receiver);
    bool is_initialized() const { return initialized_; }
    void set_defaults(const remoteconfig_defaults& defaults);
    // Answers "_Initialized", or "_InitializationFailed" when the configured address is not
    // https (or plain http to a loopback host).
    void ensure_initialized();
    // Fetches the document and activates it; answers "_FetchedAndActivatedWithCompletion".
    void fetch_and_activate();

    // A key of the activated document, else its default; a key with neither reads as
    // False, 0 or "". Lists read as their items joined by ",".
    bool get_boolean(const QString& key) const;
    qint64 get_long(const QString& key) const;
    QString get_string(const QString& key) const;

    static QString bundled_document_path();  // <assets>/config/remoteconfig_defaults.json
    static QString cache_path();             // <documents>/remoteconfig_cache.json

private:
    QCoro::Task<void> fetch(rt::life_guard alive);
    void answer(const QString& event, const QVariantList& args);
    QVariant value(const QString& key) const;
    // False when the file is missing or holds no JSON object; throws rt::files::read_error when
    // it is there and cannot be read.
    static bool read_document(const QString& path, QJsonObject& out);
    // The cached document of an earlier fetch; a cache that cannot be read adds why to error.
    static bool read_cache(QJsonObject& out, QString& error);
    static bool address_allowed(const QString& url);

    bool initialized_ = false;
    QString prefix_;
    QPointer<rt::sub_host> receiver_;
    QHash<QString, QVariant> defaults_;
    QJsonObject active_;
    rt::lifetime alive_;  // renewed at every reset
};

}  // namespace qv
