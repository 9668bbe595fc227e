// Per-player object files: lists and maps kept in "r" + player id + name in the
// documents folder.
#include <QDataStream>
#include <QIODevice>
#include <QRegularExpression>
#include <functional>
#include <optional>

#include "data/appstate.h"
#include "misc/misc.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/log.h"

namespace qv {

namespace {
constexpr int log_id = 3004;
constexpr quint32 magic = 0x51564f42;  // "QVOB"
constexpr quint8 kind_list = 1, kind_map = 2;

// Reads a player file's bytes of the given kind with `read`; false when they are of another
// kind or unreadable.
bool read_object(const QByteArray& bytes, quint8 kind, const std::function<void(QDataStream&)>& read)
{
    rt::register_value_types();  // stored lists and maps are found by type name
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    quint32 m = 0;
    quint8 k = 0;
    in >> m >> k;
    if (in.status() != QDataStream::Ok || m != magic || k != kind)
        return false;
    read(in);
    return in.status() == QDataStream::Ok && in.atEnd();
}

// Reads a player file of the given kind with `read`; false when it is missing or holds no such
// object. Throws rt::files::read_error when it is there and cannot be read.
bool read_player_file(const QString& file, quint8 kind, const std::function<void(QDataStream&)>& read)
{
    if (file.isEmpty())
        return false;
    const std::optional<QByteArray> bytes = rt::files::read_if_present(rt::folders::documents(), file);
    return bytes && read_object(*bytes, kind, read);
}

// Removes a player file; false, logged and told as `what`, when it stays.
bool remove_player_file(const QString& file, unkept what)
{
    try {
        rt::files::remove_checked(rt::folders::documents(), file);
        return true;
    } catch (const rt::files::io_error& e) {
        rt::log(log_id, QStringLiteral("player file not removed: ") + e.message(), 0xFFFF0000);
        misc::get().tell_not_kept(what, e);
        return false;
    }
}

// Replaces a player file with an object's bytes. QDataStream writes no error for a value it
// cannot store, so the bytes are read back first: a value that does not come back leaves the
// previous file as it was and throws.
void write_player_file(const QString& file, quint8 kind, const std::function<void(QDataStream&)>& write,
                       const std::function<void(QDataStream&)>& read)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << magic << kind;
    write(out);
    if (out.status() != QDataStream::Ok || !read_object(bytes, kind, read))
        throw rt::error(QStringLiteral("a value cannot be stored; \"%1\" is left as it was").arg(file));
    rt::files::write_bytes(rt::folders::documents(), file, bytes);
}

void read_map(QDataStream& in, rt::hashmap& out)
{
    qint32 count = 0;
    in >> count;
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        QVariant k, v;
        in >> k >> v;
        out.insert(k, v);
    }
}

}  // namespace

QString misc::player_file_name(const QString& name) const
{
    static const QRegularExpression plain_id(QStringLiteral("^[A-Za-z0-9-]{1,64}$"));
    static const QRegularExpression plain_name(QStringLiteral("^[^/\\\\\\x00]+$"));
    const QString id = appstate::get().db.uniqueid;
    if (id.isEmpty() || !plain_name.match(name).hasMatch() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString safe_id = plain_id.match(id).hasMatch() ? id : QString::fromLatin1(id.toUtf8().toHex());
    return QStringLiteral("r") + safe_id + name;
}

bool misc::data_list_persist(const rt::list& list, const QString& name, unkept what)
{
    const QString file = player_file_name(name);
    if (file.isEmpty()) {
        rt::log(log_id, QStringLiteral("data_list_persist: no player file for \"%1\"").arg(name), 0xFFFF0000);
        return false;
    }
    if (!list.is_initialized())
        return remove_player_file(file, what);
    try {
        QVariantList back;
        write_player_file(
            file, kind_list, [&](QDataStream& out) { out << list.items(); }, [&](QDataStream& in) { in >> back; });
    } catch (const rt::error& e) {
        rt::log(log_id, QStringLiteral("data_list_persist: ") + e.message(), 0xFFFF0000);
        tell_not_kept(what, e);
        return change_stands(e);
    }
    return true;
}

rt::list misc::data_list_restore(const QString& name)
{
    QVariantList items;
    if (read_player_file(player_file_name(name), kind_list, [&](QDataStream& in) { in >> items; }))
        return rt::list::make(items);
    return rt::list::make();
}

bool misc::data_list_clear(const QString& name, unkept what)
{
    const QString file = player_file_name(name);
    return file.isEmpty() || remove_player_file(file, what);
}

void misc::data_map_persist(const std::optional<rt::hashmap>& map, const QString& name)
{
    if (!map)
        return;
    const QString file = player_file_name(name);
    if (file.isEmpty())
        throw rt::error(QStringLiteral("data_map_persist: no player file for \"%1\"").arg(name));
    rt::hashmap back;
    try {
        write_player_file(
            file, kind_map,
            [&](QDataStream& out) {
                out << qint32(map->size());
                for (auto it = map->cbegin(); it != map->cend(); ++it)
                    out << it.key().v << it.value();
            },
            [&](QDataStream& in) { read_map(in, back); });
    } catch (const rt::files::write_error& e) {
        if (!change_stands(e))
            throw;
        rt::log(log_id, QStringLiteral("data_map_persist: kept, unsynced: ") + e.message(), 0xFFFF8C00);
    }
}

rt::hashmap misc::data_map_restore(const QString& name)
{
    rt::hashmap out;
    const bool ok = read_player_file(player_file_name(name), kind_map, [&](QDataStream& in) { read_map(in, out); });
    return ok ? out : rt::hashmap();
}

}  // namespace qv
