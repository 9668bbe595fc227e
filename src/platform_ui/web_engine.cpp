// The web engine's switches and its library (web_engine.h): what the application itself does
// before and when the first web view loads.
#include "platform_ui/web_engine.h"

#include <unistd.h>
#include <QCoreApplication>
#include <QOpenGLContext>
#include <QProcess>
#include <QSurfaceFormat>
#include <vector>

#include "platform_ui/module_loader.h"

// Qt's global OpenGL context, through which Qt WebEngine shares its pictures with the widgets
// (exported by Qt GUI; its header is private).
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace qv::rt::web_engine {

namespace {
lazy_module<api>& library()
{
    static lazy_module<api> m(library_name, entry_point, api_version);
    return m;
}
}  // namespace

// QGuiApplication makes the global context at its start only under Qt::AA_ShareOpenGLContexts,
// and making it loads the desktop's OpenGL driver (about 60 MB resident with Mesa). The
// application leaves that off and makes the context here, as Qt would, before the engine loads.
static void make_share_context()
{
    if (qt_gl_global_share_context() || !QCoreApplication::instance())
        return;
    auto* context = new QOpenGLContext(QCoreApplication::instance());
    context->setFormat(QSurfaceFormat::defaultFormat());
    context->create();
    qt_gl_set_global_share_context(context);
}

engine_arguments arguments_for(const QStringList& arguments, bool root, bool disable_sandbox_set,
                               const QByteArray& flags_variable)
{
    engine_arguments out;
    const QString marker = QStringLiteral("--webEngineArgs");
    QStringList flags;
    const qsizetype at = arguments.indexOf(marker);
    out.arguments = at < 0 ? arguments : arguments.mid(0, at);
    if (at >= 0)
        flags = arguments.mid(at + 1);
    const QString variable = QString::fromLocal8Bit(flags_variable).trimmed();
    if (!variable.isEmpty()) {
        flags << QProcess::splitCommand(variable);
        out.notes << QStringLiteral("Web engine switches: %1 (from QTWEBENGINE_CHROMIUM_FLAGS)").arg(variable);
    } else {
        flags << QString::fromLatin1(default_flags).split(QLatin1Char(' '));
        out.notes << QStringLiteral("Web engine switches: %1 (QTWEBENGINE_CHROMIUM_FLAGS was not set)")
                         .arg(QString::fromLatin1(default_flags));
    }
    const QString no_sandbox = QStringLiteral("--no-sandbox");
    if ((root || disable_sandbox_set) && !flags.contains(no_sandbox)) {
        flags << no_sandbox;
        out.notes << (root ? QStringLiteral("Running as root: the web engine's sandbox is off (--no-sandbox), as the "
                                            "engine refuses to run it as root")
                           : QStringLiteral("The web engine's sandbox is off (QTWEBENGINE_DISABLE_SANDBOX)"));
    }
    out.sandbox_off = flags.contains(no_sandbox);
    if (out.sandbox_off) {
        // The request guard sees the pages' requests, not WebRTC's: no UDP unless proxied (so no
        // STUN), and no host resolves (so no TURN over TCP, nor any other connection).
        flags << QStringLiteral("--force-webrtc-ip-handling-policy=disable_non_proxied_udp")
              << QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND");
        out.notes << QStringLiteral(
            "Without its sandbox the web engine shows only the application's own pages; "
            "other addresses open in the browser on a person's click, and the pages reach no network "
            "(no WebRTC datagrams, no host resolved)");
    }
    out.arguments << marker << flags;
    return out;
}

namespace {
bool& local_only()
{
    static bool on = false;
    return on;
}
}  // namespace

bool local_pages_only() { return local_only(); }

void set_local_pages_only(bool on) { local_only() = on; }

QStringList prepare(int& argc, char**& argv)
{
    QStringList given;
    for (int i = 0; i < argc; ++i)
        given << QString::fromLocal8Bit(argv[i]);
    const engine_arguments e =
        arguments_for(given, geteuid() == 0, qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"),
                      qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"));
    // The engine reads its switches from the arguments alone: the programs the application starts
    // inherit its environment, and these are for the engine only.
    qunsetenv("QTWEBENGINE_DISABLE_SANDBOX");
    qunsetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    set_local_pages_only(e.sandbox_off);
    // The application object keeps argc and argv: they stay to the end of the process.
    static std::vector<QByteArray> texts;
    static std::vector<char*> pointers;
    texts.clear();
    for (const QString& a : e.arguments)
        texts.push_back(a.toLocal8Bit());
    pointers.clear();
    for (QByteArray& t : texts)
        pointers.push_back(t.data());
    pointers.push_back(nullptr);
    argc = int(texts.size());
    argv = pointers.data();
    return e.notes;
}

const api* get()
{
    if (!library().tried())
        make_share_context();
    return library().get();
}

bool loaded() { return library().loaded(); }

}  // namespace qv::rt::web_engine
