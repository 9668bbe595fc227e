#pragma once
// Routines on runtime lists: statistics with fixed single/double precision steps, list
// operations and lists of lists (rows are items holding an rt::list), text conversion
// and list logging. Routines return new lists unless they say "in place"; a result that
// is "null" is an uninitialised rt::list. Reading an item that is not a number throws
// rt::number_format_error; reading past the end throws rt::out_of_range_error.
#include <QRgb>
#include <QString>
#include <QVariant>

#include "containers/orderedmap.h"
#include "platform/modules.h"
#include "platform/values.h"

namespace qv {

class listhelper : public rt::code_module {
    Q_OBJECT
public:
    static listhelper& get();

    // ---- statistics ----
    float calc_sum(const rt::list& list, int first, int last) const;
    float calc_mean(const rt::list& list) const;
    float calc_variance(const rt::list& list) const;  // population variance (divisor n)
    float calc_sd(const rt::list& list) const;
    rt::list calc_z_scores(const rt::list& list) const;                  // Float items
    rt::list calc_multiply(const rt::list& a, const rt::list& b) const;  // Double items
    rt::list calc_subtract(const rt::list& a, const rt::list& b) const;  // Double items
    float calc_error(const rt::list& a, const rt::list& b) const;
    float calc_mse(const rt::list& a, const rt::list& b) const;
    float calc_accuracy_float(const rt::list& a, const rt::list& b) const;
    // "*", "/", "+" or "-" with one value; any other operator keeps the item.
    rt::list calc_performmathoperationsinglevalue(const rt::list& list, const QString& op, float value) const;
    rt::list calc_multiply_listoflists(const rt::list& a, const rt::list& b) const;
    rt::list calc_multiply_listoflists_bysingledimensionallist(const rt::list& rows, const rt::list& factors) const;
    rt::list calc_sumlistoflistcolumns(const rt::list& rows) const;
    rt::list calc_meanlistoflistcolumns(const rt::list& rows) const;
    rt::list calc_sumofcrossproducts(const rt::list& rows, bool skipequal) const;
    // "slope", "intercept", "r2" (Double) of ys on xs, in that order.
    orderedmap calc_regressionline(const rt::list& xs, const rt::list& ys) const;
    // As above on the indices 0, 1, 2 ..., then "equation": "y=<slope>x + <intercept>".
    orderedmap calc_regressionlinesinglevector(const rt::list& ys) const;

    // ---- list operations ----
    rt::list byreflistcopy(const rt::list& list) const;
    rt::list byreflistcopyfrommaplist(const rt::list& list) const;
    rt::list createlistwithduplicatedvalue(const QVariant& value, int count) const;
    rt::list getsequentialnumberlist(int first, int last) const;
    rt::list getsubset(const rt::list& list, int first, int last) const;
    QVariant getlastitem(const rt::list& list) const;
    int getmaxnum(const rt::list& list) const;
    int getuniqueitemcount(const rt::list& list) const;
    rt::list removeduplicates(const rt::list& list) const;
    rt::list removebyvalue(rt::list list, const QVariant& value) const;                           // in place
    rt::list replaceinall(rt::list list, const QString& find, const QString& replacement) const;  // in place
    rt::list reverseorder(const rt::list& list) const;  // null for an empty input
    rt::list listvaluestofloat(const rt::list& list) const;
    // a without the first equal item for each item of b; an empty b gives null.
    rt::list listsubtract(const rt::list& a, const rt::list& b) const;
    rt::list listsubtractincludeduplicates(const rt::list& a, const rt::list& b) const;
    rt::list getnrandomitems(const rt::list& list, int n) const;
    rt::list removenumberitemscontaining(const rt::list& list, int first, int last) const;
    QVariant listtoxy(const rt::list& list, int x, int y, int a, int b, bool by_rows) const;
    bool listtoxytest(const rt::list& list, int x, int y, int a, int b, bool by_rows) const;

    // ---- lists of lists ----
    int getcolumncountfromlistoflists(const rt::list& rows) const;
    rt::list getcolumnfromlistoflists(const rt::list& rows, int column) const;
    rt::list dropcolumnfromlistoflists(const rt::list& rows, int column) const;
    rt::list addcolumntolistoflists(const rt::list& rows, const rt::list& column) const;
    QVariant getxyfromlistoflists(const rt::list& rows, int x, int y) const;
    rt::list setxyinlistoflists(rt::list rows, const QVariant& value, int x, int y) const;  // in place
    rt::list rotatelistoflists(const rt::list& rows) const;
    rt::list rotatelistoflists90degreesclockwise(const rt::list& rows) const;
    rt::list mirrorlistoflistshoriz(const rt::list& rows) const;
    rt::list mirrorlistoflistsvert(const rt::list& rows) const;  // null
    rt::list nn_onehotcreatedictionary(const rt::list& categories) const;
    rt::list nn_onehotencodelistoflists(const rt::list& rows, const rt::list& categories,
                                        const rt::list& dictionary) const;

    // ---- text conversion and logging ----
    QString listtocsv(const rt::list& list) const;
    QString listtocustomcsv(const rt::list& list, const QString& separator) const;
    rt::list convertlistofliststocsvstrings(const rt::list& rows) const;
    rt::list convertlistofcsvstringstolistoflists(const rt::list& lines) const;
    rt::list convertlistofcsvstringstolistoflistsfloatvalues(const rt::list& lines) const;
    rt::list stringtostringlength(const rt::list& list) const;  // null for an empty input
    QString log_full(const QVariant& title, const rt::list& list, QRgb colour) const;
    QString log_head(const QVariant& title, const rt::list& list, int count, QRgb colour) const;
    QString log_tail(const QVariant& title, const rt::list& list, int count, QRgb colour) const;

    // A row of a list of lists (an rt::list or a QVariantList item; null reads as uninitialised).
    static rt::list row_of(const QVariant& item);
    // An rt::list as a list item; an uninitialised list becomes null.
    static QVariant item_of(const rt::list& list);

private:
    listhelper();
};

}  // namespace qv
