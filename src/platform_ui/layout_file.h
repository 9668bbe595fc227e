#pragma once
// A designed layout file, assets/layouts/NAME.json:
//
//   { "variants": ["320x568", "568x320"],
//     "views": [ { "name": "lbltitle", "kind": "label", "parent": "pnlhead",
//                  "frame": { "320x568": [10, 20, 300, 40], "568x320": [10, 10, 548, 40] },
//                  "anchor": { "h": "left|right|both", "v": "top|bottom|both" },
//                  "event": "lbltitle", "tag": "Title", ...properties of the kind... } ] }
//
// A view's parent is an earlier view of the file (none: the panel the layout is loaded into).
// "frame" may also be one [l, t, w, h] for every variant; a variant without a frame takes
// the first variant's. A file without "variants" has the one variant 320x568.
// Names are matched without regard to case.
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <memory>
#include <utility>

#include "platform/errors.h"

namespace qv::rt {

// A layout file of the installation that is missing, cannot be read or does not read as a layout
// (its JSON, its views, or a page's use of them): the installation is damaged.
// Told by the damaged handler before it is thrown (layout::set_damaged_handler).
class layout_damaged : public told_error {
public:
    layout_damaged(const QString& what, QString file) : told_error(what), file_(std::move(file)) {}
    // The file's path (where it was looked for when it is missing).
    const QString& file() const { return file_; }

private:
    QString file_;
};

struct layout_file_entry {
    enum class h_anchor { left, right, both };
    enum class v_anchor { top, bottom, both };
    QString name;
    QString kind;
    QString parent;  // empty: the layout's panel
    int parent_index = -1;
    QString event;
    // The designed frames by variant text "WxH" ("" for every variant): a few, looked up in order.
    QList<std::pair<QString, QRectF>> frames;
    const QRectF* frame(const QString& variant) const;
    h_anchor h = h_anchor::left;
    v_anchor v = v_anchor::top;
    QJsonObject props;  // the whole entry, for the kind's own properties
};

class layout_file {
public:
    QString name;
    QString path;  // the file it was read from (empty: parsed from memory)
    QList<QSize> variants;
    QList<layout_file_entry> views;

    // The designed frame of a view for a variant.
    QRectF frame_of(const layout_file_entry& entry, QSize variant) const;

    // Parses a layout file; throws rt::error with the reason. The file is one JSON object whose
    // "views" is a list of objects (and "variants", when there, a list of texts).
    static layout_file parse(const QByteArray& json, const QString& name);
    // Finds, reads and parses NAME.json (cached); throws layout_damaged when it is missing,
    // unreadable or invalid.
    static std::shared_ptr<const layout_file> load(const QString& name);
    // Reads and parses the file at the path as the layout NAME, without the cache; throws
    // layout_damaged. Safe on any thread.
    static std::shared_ptr<const layout_file> read(const QString& path, const QString& name);
    // Keeps a file read for its name: load() gives it from now on.
    static void keep(std::shared_ptr<const layout_file> file);
    // Where NAME.json is: the file found in the folders, else where the assets folder would hold it.
    static QString path_of(const QString& name);
    // Folders searched before assets/layouts (tests and tools).
    static void add_folder(const QString& dir);
    static void remove_folder(const QString& dir);
    static QStringList folders();
    static void clear_cache();

    static QString variant_text(QSize s);
    static QSize parse_variant(const QString& text);  // invalid: empty size
};

}  // namespace qv::rt
