#pragma once
// The insertion-ordered map: a hash lookup paired with ordered key and value lists, with
// positional access, text export, renaming, reversal and three optional extensions
// (a second value per entry, a secondary key per entry, a time stamp per entry).
#include <QVariant>
#include <memory>

#include "platform/values.h"

namespace qv {

class orderedmap {
public:
    orderedmap() = default;  // unusable until initialize()
    // Copies own their lists (the list type itself shares its items between copies).
    orderedmap(const orderedmap& o);
    orderedmap& operator=(const orderedmap& o);
    orderedmap(orderedmap&&) noexcept = default;
    orderedmap& operator=(orderedmap&&) noexcept = default;
    static orderedmap make();
    static std::shared_ptr<orderedmap> make_shared();

    void initialize();
    bool is_initialized() const { return init_; }
    void clear();

    void put(const QVariant& key, const QVariant& value);
    QVariant get(const QVariant& key) const;
    QVariant getdefault(const QVariant& key, const QVariant& def) const;
    bool containskey(const QVariant& key) const;
    void remove(const QVariant& key);
    QString size() const;  // decimal text
    int count() const { return init_ ? int(m.size()) : 0; }

    rt::list keys() const;
    rt::list values() const;
    QVariant getkeyat(int index) const;
    QVariant getvalueat(int index) const;
    QVariant getbyvalue(const QVariant& value) const;
    rt::list getvaluesbylist(const rt::list& keys) const;
    orderedmap getlastnitems(int n) const;
    QString getcsvkeys() const;
    QString getcsvvalues() const;
    QString getcsvvalues2() const;

    void loadfrommap(const rt::hashmap& plain);
    void loadfrommap(const QVariantMap& plain);
    void addall(const orderedmap& other);
    void dropextrakeys(const orderedmap& other);
    void replacekeys(const orderedmap& keymap, bool keep_others);
    void put_sum_if_exists(const QVariant& key, const QVariant& value);

    void putwithtime(const QVariant& key, const QVariant& value);
    orderedmap getwithtime(qint64 time) const;

    void putdoublevalue(const QVariant& key, const QVariant& value, const QVariant& value2);
    QVariant get2(const QVariant& key) const;
    rt::hashmap tomap2() const;
    void putdoublekey(const QVariant& key, const QVariant& key2, const QVariant& value);
    void removedoublekey(const QVariant& key, const QVariant& key2);

    void reversekeysandvalues();
    orderedmap reversekeysandvalues_byval() const;

    rt::hashmap& tomap();
    const rt::hashmap& tomap() const;
    static bool isnull(const QVariant& v) { return rt::is_null(v); }
    static rt::list byreflistcopy(const rt::list& l) { return l.copy(); }

    // Fields, public as the design has them (read-only use outside the class).
    rt::hashmap m;
    rt::list keyslist;
    rt::list keyslist2;
    rt::list valuelist;
    rt::list valuelist2;
    rt::hashmap timemap;

private:
    void require() const;
    static QString csv(const rt::list& l);
    bool init_ = false;
};

}  // namespace qv

Q_DECLARE_METATYPE(std::shared_ptr<qv::orderedmap>)
