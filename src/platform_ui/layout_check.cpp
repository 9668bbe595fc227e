/*
 * Loads designed layouts for real to find mismatches between a layout file, its scripts and the
 * names pages bind. check() reads the file afresh, compares the registered script variants with
 * the declared ones, then has check_variant() build the layout in a throwaway panel for each
 * declared variant. Errors thrown on the way become lines of the returned list.
 */
#include "platform_ui/layout_check.h"

#include <QDir>
#include <QFileInfo>
#include <exception>
#include <memory>

#include "platform/errors.h"
#include "platform_ui/layout.h"

namespace qv::rt::layout_check {

namespace {
// Sets the screen used for choosing variants and puts the earlier one back.
struct screen_guard {
    // Initialized before the constructor body sets the new size, so the destructor restores the
    // caller's own override, or none if it was empty.
    QSize before = layout::screen_override();
    explicit screen_guard(QSize s) { layout::set_screen_size(s); }
    ~screen_guard() { layout::set_screen_size(before); }
};

QStringList check_variant(const QString& name, QSize variant)
{
    QStringList problems;
    const QString at = layout_file::variant_text(variant);
    screen_guard screen(variant);
    // Declared before the panel, so that the panel is destroyed first, while its owner still
    // exists.
    sub_host owner;
    auto panel = std::make_unique<view>();
    panel->set_frame(0, 0, variant.width(), variant.height());
    try {
        const layout l = layout::load(panel.get(), name, &owner);
        // A script that uses a missing name has already made load() throw; the bound names need
        // their own test because no bindings were passed.
        for (const bound_name& b : layout::bound_names(name)) {
            view* v = l.find(b.name);
            if (!v)
                problems << QStringLiteral("%1 at %2: the page binds %3, which the file lacks").arg(name, at, b.name);
            else if (b.accepts && !b.accepts(v))
                problems << QStringLiteral("%1 at %2: %3 is a %4, not the kind the page binds")
                                .arg(name, at, b.name, v->kind());
        }
    } catch (const error& e) {
        problems << QStringLiteral("%1 at %2: %3").arg(name, at, e.message());
    } catch (const std::exception& e) {
        problems << QStringLiteral("%1 at %2: %3").arg(name, at, QString::fromUtf8(e.what()));
    }
    return problems;
}
}  // namespace

QStringList check(const QString& layout_name)
{
    std::shared_ptr<const layout_file> file;
    try {
        // Edits made since the last load would otherwise go unseen.
        layout_file::clear_cache();
        file = layout_file::load(layout_name);
    } catch (const error& e) {
        return {e.message()};
    }
    QStringList problems;
    QStringList declared;
    // Sizes are turned back into text so that "320 x 568" in the file matches a script for
    // "320x568".
    for (const QSize& v : file->variants)
        declared << layout_file::variant_text(v);
    for (const QString& v : layout::script_variants(layout_name))
        if (!v.isEmpty() && !declared.contains(v))
            problems << QStringLiteral("%1: a script for %2, which the file does not declare").arg(layout_name, v);
    for (const QSize& v : file->variants)
        problems << check_variant(layout_name, v);
    return problems;
}

QStringList layouts(bool with_registered)
{
    QStringList out;
    // Splash.json in one folder and splash.json in another give the single name splash, as
    // layout_file::load() ignores case too.
    for (const QString& dir : layout_file::folders())
        for (const QFileInfo& f : QDir(dir).entryInfoList({QStringLiteral("*.json")}, QDir::Files, QDir::Name))
            if (!out.contains(f.completeBaseName().toLower()))
                out << f.completeBaseName().toLower();
    if (with_registered)
        for (const QString& n : layout::registered_layouts())
            if (!out.contains(n))
                out << n;
    out.sort();
    return out;
}

}  // namespace qv::rt::layout_check
