#pragma once
// Designed layouts: loading a layout file into a panel, binding its views to the owner's
// members by name, connecting their events by name, choosing the variant and running the
// layout's scripts (general first, then the chosen variant's), with the scale rate and
// "scale all".
//
//   rt::layout::add_script("splash", "320x568", [](rt::layout_script& s) {
//       s.set_scale_rate(0.3);
//       s["apptitlelabel"].set_height(0.18 * s.H());
//   });
//   rt::layout::load(panel, "splash", this, {rt::bind("apptitlelabel", apptitlelabel)});
//
// Every value a script writes to Left, Top, Width or Height is truncated toward zero.
// A name the layout lacks gives an empty view; the first use of it throws rt::error, which
// ends the loading (load() throws it on).
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <type_traits>

#include "platform/errors.h"
#include "platform/modules.h"
#include "platform_ui/custom_view.h"
#include "platform_ui/layout_file.h"
#include "platform_ui/view.h"

namespace qv::rt {

class layout_script;

// Binds a view of a loaded layout to a member by name (see layout::load).
struct layout_binding {
    QString name;
    std::function<bool(view*)> assign;  // false: the view is of another kind
    std::function<void()> undo;         // puts the member's earlier value back
};

// The view as T: the view itself, or the custom control kept in its tag.
template <class T>
T* layout_cast(view* v)
{
    if (!v)
        return nullptr;
    if (auto* t = qobject_cast<T*>(v))
        return t;
    return qobject_cast<T*>(v->tag().template value<QObject*>());
}

template <class M>
layout_binding bind_member(const QString& name, M& member)
{
    using T = std::remove_pointer_t<decltype(&*member)>;
    auto before = std::make_shared<M>(member);
    return {name,
            [&member, before](view* v) {
                *before = member;
                member = layout_cast<T>(v);
                return v == nullptr || member != nullptr;
            },
            [&member, before] { member = *before; }};
}

template <class T>
layout_binding bind(const QString& name, QPointer<T>& member)
{
    return bind_member(name, member);
}

template <class T>
layout_binding bind(const QString& name, T*& member)
{
    return bind_member(name, member);
}

// A name a page binds from a layout, with the test of the kind it binds to.
struct bound_name {
    QString name;
    std::function<bool(view*)> accepts;
};

class layout {
public:
    using script_fn = std::function<void(layout_script&)>;
    // Creates the view of a kind that layouts may name (besides the built-in kinds).
    using kind_factory = std::function<view*(const layout_file_entry& entry, sub_host* owner)>;
    // Creates the control of a custom kind (see custom_view.h).
    using custom_factory = std::function<custom_view*()>;

    layout() = default;

    // Loads the layout NAME into the panel (see the file comment). Throws rt::error; a load
    // that fails removes every view it built and puts bound members back as they were. A
    // failure of the file (missing, unreadable, invalid, or views its scripts and bindings do
    // not find in it) is layout_damaged, told first to the damaged handler.
    static layout load(view* panel, const QString& name, sub_host* owner = nullptr,
                       const QList<layout_binding>& bindings = {});
    // Told of every layout_damaged before load() throws it, with the panel it was loaded into.
    using damaged_handler = std::function<void(view* panel, const layout_damaged& e)>;
    static void set_damaged_handler(damaged_handler handler);

    // Scripts: variant "" is the general script, otherwise "WxH" of a declared variant.
    static void add_script(const QString& layout_name, const QString& variant, script_fn fn);
    static bool has_script(const QString& layout_name, const QString& variant);
    static void remove_scripts(const QString& layout_name);
    static void register_kind(const QString& kind, kind_factory factory);
    static void register_custom_view(const QString& kind, custom_factory factory);
    template <class T>
    static void register_custom_view(const QString& kind)
    {
        register_custom_view(kind, [] { return new T; });
    }

    // Names a page binds from the layout (see layout_bindings); the layout check tests them.
    static void declare_bound_names(const QString& layout_name, const QList<bound_name>& names);
    static QList<bound_name> bound_names(const QString& layout_name);
    // Layout names (lower case) with scripts or bound names registered.
    static QStringList registered_layouts();
    // The variants ("" and "WxH") that have a script for the layout.
    static QStringList script_variants(const QString& layout_name);

    // The screen size used to choose variants; empty: the main window's client area.
    static void set_screen_size(QSize s);
    static QSize screen_override();  // the size set, or empty
    static QSize screen_size(const view* panel = nullptr);

    // The rules, for testing and for callers that need them.
    static double variant_distance(QSize variant, QSize screen);  // infinity: unusable
    static int choose_variant(const QList<QSize>& variants, QSize screen);
    static double approximate_size(double w, double h);  // sqrt(w^2 + h^2) / 160
    static double scale_factor(double rate, QSizeF page, QSizeF screen, QSize variant);

    bool is_loaded() const { return d_ != nullptr; }
    QString name() const;
    QSize variant() const;
    view* panel() const;
    view* find(const QString& name) const;
    QList<view*> views() const;  // in the file's order
    double scale_rate() const;
    void set_scale_rate(double r);
    // F for the current rate, the panel's size at loading and the screen.
    double scale_factor() const;
    // Every view back to its designed frame times F (anchors against the parents' sizes),
    // and designed text sizes times F (custom controls through set_text_size).
    void scale_all();
    // Custom controls whose base changed size get base_resize (the loader calls it after
    // the scripts; later changes reach them by themselves).
    void report_sizes();

private:
    struct state;
    static void build(state& d, sub_host* owner);
    explicit layout(std::shared_ptr<state> d) : d_(std::move(d)) {}
    friend class layout_script;
    std::shared_ptr<state> d_;
};

// A view as a script sees it: reads give the current values, writes truncate toward zero.
class script_view {
public:
    script_view(view* v, QString name, QString layout_name)
        : v_(v), name_(std::move(name)), layout_(std::move(layout_name))
    {
    }
    double left() const { return get()->left(); }
    double top() const { return get()->top(); }
    double width() const { return get()->width(); }
    double height() const { return get()->height(); }
    double right() const { return get()->right(); }
    double bottom() const { return get()->bottom(); }
    void set_left(double x) { get()->set_left(x); }
    void set_top(double x) { get()->set_top(x); }
    void set_width(double x) { get()->set_width(x); }
    void set_height(double x) { get()->set_height(x); }
    void set_text_size(double s) { get()->set_text_size(s); }
    double text_size() const { return get()->text_size(); }
    bool exists() const { return v_ != nullptr; }
    view* get() const;

private:
    QPointer<view> v_;
    QString name_;
    QString layout_;
};

class layout_script {
public:
    explicit layout_script(layout& l, double w, double h) : l_(l), w_(w), h_(h) {}
    // Width and height of the panel, in whole points, when the layout was loaded.
    double W() const { return w_; }
    double H() const { return h_; }
    script_view operator[](const QString& name) const;
    void set_scale_rate(double r) { l_.set_scale_rate(r); }
    double scale_rate() const { return l_.scale_rate(); }
    void scale_all() { l_.scale_all(); }
    double scale_factor() const { return l_.scale_factor(); }
    QSize variant() const { return l_.variant(); }
    bool portrait() const { return variant().width() < variant().height(); }
    layout& target() { return l_; }

private:
    layout& l_;
    double w_, h_;
};

// The views a page class binds from a layout, declared once from a static object in the
// page's source file, so that the layout check sees every bound name:
//
//   static const rt::layout_bindings<mainmenu> mainmenu_views("mainmenu", {
//       {"lbltitle", &mainmenu::lbltitle}, {"btnplay", &mainmenu::btnplay}});
//   ...
//   rt::layout::load(panel, "mainmenu", this, mainmenu_views.of(*this));
template <class Owner>
class layout_bindings {
public:
    struct entry {
        template <class T>
        entry(const char* n, QPointer<T> Owner::*m)
            : name(QString::fromUtf8(n)),
              make([n = name, m](Owner& o) { return bind(n, o.*m); }),
              accepts([](view* v) { return layout_cast<T>(v) != nullptr; })
        {
        }
        template <class T>
        entry(const char* n, T* Owner::*m)
            : name(QString::fromUtf8(n)),
              make([n = name, m](Owner& o) { return bind(n, o.*m); }),
              accepts([](view* v) { return layout_cast<T>(v) != nullptr; })
        {
        }
        QString name;
        std::function<layout_binding(Owner&)> make;
        std::function<bool(view*)> accepts;
    };

    layout_bindings(const QString& layout_name, std::initializer_list<entry> entries) : entries_(entries)
    {
        QList<bound_name> names;
        for (const entry& e : entries_)
            names << bound_name{e.name, e.accepts};
        layout::declare_bound_names(layout_name, names);
    }
    QList<layout_binding> of(Owner& owner) const
    {
        QList<layout_binding> out;
        for (const entry& e : entries_)
            out << e.make(owner);
        return out;
    }

private:
    QList<entry> entries_;
};

// Registers scripts from a static object in the same source file as the page that loads the
// layout (a file that nothing else references may be left out of the link).
struct layout_script_registrar {
    layout_script_registrar(const QString& layout_name, const QString& variant, layout::script_fn fn)
    {
        layout::add_script(layout_name, variant, std::move(fn));
    }
};

}  // namespace qv::rt
