// qv_layoutrender: draws designed layouts to PNG pictures, at each of their variant sizes (and
// at any sizes asked for), with the scripts and kinds that the application registers; --check
// reports the names that scripts or pages use but a layout lacks instead.
//
//   qv_layoutrender [--out DIR] [--layouts DIR]... [--size WxH]... [--color #RRGGBB] [--check] [NAME...]
//
// Without names: every layout of the layout folders and every layout that code registers.
#include <unistd.h>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QTextStream>
#include <memory>

#include "platform/errors.h"
#include "platform/scheduler.h"
#include "platform_ui/fonts.h"
#include "platform_ui/layout.h"
#include "platform_ui/layout_check.h"
#include "platform_ui/view.h"

using namespace qv;

namespace {

// Renders layouts offscreen to PNG files or, in check mode, prints naming problems and draws
// nothing. Both modes share the start: environment and attributes first, then the application
// object, the scheduler, the layout folders and the list of names. For pictures, main() collects
// the sizes of each layout and render() draws one name at one size. A layout that fails with
// rt::error is reported and the run goes on, with the failure kept for the exit status.
QTextStream& out()
{
    static QTextStream s(stdout);
    return s;
}
// Errors have their own stream, so stdout carries just the paths of written pictures or the check
// report.
QTextStream& err()
{
    static QTextStream s(stderr);
    return s;
}

// Loads the layout into a panel of the size (the screen set to it) and saves its picture.
bool render(const QString& name, QSize size, QRgb background, const QString& dir)
{
    // The screen size is shared state that outlives the panel, so it is saved here and put back
    // after success and after an rt::error alike.
    const QSize before = rt::layout::screen_override();
    rt::layout::set_screen_size(size);
    auto panel = std::make_unique<rt::view>();
    panel->set_frame(0, 0, size.width(), size.height());
    panel->set_color(background);
    bool ok = true;
    try {
        rt::layout::load(panel.get(), name);
        panel->show();
        // Events posted by loading and showing are handled first, then the scheduler's pending
        // work runs, so that grab() below sees the results of both.
        QCoreApplication::processEvents();
        if (auto* v = dynamic_cast<rt::virtual_scheduler*>(&rt::scheduler::get()))
            v->run_pending();
        // The size is part of the file name, so pictures of one layout at different sizes do not
        // overwrite each other.
        const QString path =
            QDir(dir).filePath(QStringLiteral("%1_%2.png").arg(name, rt::layout_file::variant_text(size)));
        if (!panel->grab().save(path, "PNG")) {
            err() << "cannot write " << path << Qt::endl;
            ok = false;
        } else {
            out() << path << Qt::endl;
        }
    } catch (const rt::error& e) {
        err() << name << " at " << rt::layout_file::variant_text(size) << ": " << e.message() << Qt::endl;
        ok = false;
    }
    rt::layout::set_screen_size(before);
    return ok;
}

}  // namespace

int main(int argc, char** argv)
{
    // Qt picks its platform plugin while QApplication is constructed, so this has to come first. A
    // value already in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Chromium, inside Qt WebEngine, refuses to start as root with its sandbox on. Other users
    // keep the sandbox.
    if (geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Qt reads this attribute when the application object is created, so setting it later would
    // have no effect.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral("Renders designed layouts to PNG pictures, or checks them."));
    p.addHelpOption();
    p.addPositionalArgument(QStringLiteral("names"), QStringLiteral("Layouts (default: all)."),
                            QStringLiteral("[NAME...]"));
    const QCommandLineOption out_dir(QStringLiteral("out"), QStringLiteral("Folder for the pictures."),
                                     QStringLiteral("DIR"), QStringLiteral("layout-pngs"));
    const QCommandLineOption folders(QStringLiteral("layouts"), QStringLiteral("Also search this folder first."),
                                     QStringLiteral("DIR"));
    const QCommandLineOption sizes(QStringLiteral("size"), QStringLiteral("Also render at this size, e.g. 375x667."),
                                   QStringLiteral("WxH"));
    const QCommandLineOption colour(QStringLiteral("color"), QStringLiteral("Background colour."),
                                    QStringLiteral("#RRGGBB"), QStringLiteral("#FFFFFF"));
    const QCommandLineOption check(QStringLiteral("check"), QStringLiteral("Check the names scripts and pages use."));
    p.addOptions({out_dir, folders, sizes, colour, check});
    p.process(app);

    // Virtual time: animations that scripts start finish at once.
    rt::scheduler::install(std::make_unique<rt::virtual_scheduler>());
    rt::fonts::ensure_icon_fonts();
    // Folders are added before the default names are listed below. Relative paths are resolved
    // against the current directory here.
    for (const QString& dir : p.values(folders))
        rt::layout_file::add_folder(QDir(dir).absolutePath());
    QStringList names = p.positionalArguments();
    if (names.isEmpty())
        names = rt::layout_check::layouts();

    // Check mode returns before sizes and colour are parsed and before the output folder is made,
    // so those options have no effect on it.
    if (p.isSet(check)) {
        int bad = 0;
        for (const QString& name : names)
            for (const QString& problem : rt::layout_check::check(name)) {
                out() << problem << Qt::endl;
                ++bad;
            }
        out() << names.size() << " layouts checked, " << bad << " problems" << Qt::endl;
        return bad == 0 ? 0 : 1;
    }

    QList<QSize> extra;
    for (const QString& s : p.values(sizes)) {
        const QSize size = rt::layout_file::parse_variant(s);
        // isEmpty() is true when either side is 0 or less, which also covers a default-constructed
        // QSize.
        if (size.isEmpty()) {
            err() << "bad size " << s << Qt::endl;
            return 2;
        }
        extra << size;
    }
    // QColor also accepts names such as "red", not just the #RRGGBB form.
    const QColor bg(p.value(colour));
    if (!bg.isValid()) {
        err() << "bad colour " << p.value(colour) << Qt::endl;
        return 2;
    }
    // Creates missing parent folders too, and an existing folder is fine. save() in render() does
    // not create folders itself.
    QDir().mkpath(p.value(out_dir));
    bool ok = true;
    for (const QString& name : names) {
        QList<QSize> at;
        try {
            at = rt::layout_file::load(name)->variants;
            // Skips sizes already listed. With variants 375x667 and 768x1024, the options --size
            // 375x667 --size 1024x768 add just the second, giving three pictures.
            for (const QSize& s : extra)
                if (!at.contains(s))
                    at << s;
        } catch (const rt::error& e) {
            err() << e.message() << Qt::endl;
            ok = false;
            continue;
        }
        // render() stands left of && so that it runs even when ok is already false; swapped, the
        // first failure would stop all later pictures.
        for (const QSize& s : at)
            ok = render(name, s, bg.rgba(), p.value(out_dir)) && ok;
    }
    return ok ? 0 : 1;
}
