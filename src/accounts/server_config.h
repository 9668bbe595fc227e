#pragma once
// Deployment values of the server connection, read from "config/server.json" in the assets
// folder. The shipped file names no server (an empty "weburl") and no help address, and holds a
// neutral placeholder for "no account"; nothing secret is built in.
#include <QString>

namespace qv {

class server_config {
public:
    // The values in use (loaded from the assets on first use; tests set them).
    static server_config& get();
    // Reads the file; missing keys (or a size that is not a positive whole number) keep the
    // built-in neutral defaults. False when unreadable.
    bool load(const QString& path);

    // An installation without a server sends nothing: the pages say so, the rest only logs.
    bool has_server() const { return names_server(weburl); }
    // A base address that is not empty (blanks aside).
    static bool names_server(const QString& base) { return !base.trimmed().isEmpty(); }
    // The address at which users get help when one is configured (a plain address), else "".
    QString helpdesk() const;

    QString weburl;          // base address of the scripts: https, host, "/qv_scripts/quorvel"; "" no server
    QString accounttype;     // account-type word of this client
    QString noaccountemail;  // placeholder e-mail address that means "no account"
    QString helpdeskemail;   // address at which users get help; "" none
    QString privacyurl;      // the privacy-policy page
    qint64 maxreplybytes;    // a longer server reply fails its request

private:
    server_config();
};

}  // namespace qv
