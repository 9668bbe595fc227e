#pragma once
// A game's picture set with each picture scaled to the sizes its views show it at, made once per
// size: a trial that shows the same pictures at the same sizes scales nothing again.
#include <QHash>
#include <QImage>
#include <QVector>

namespace qv {

class scaled_pictures {
public:
    void set(QVector<QImage> pictures);
    int size() const { return int(pictures_.size()); }
    const QImage& original(int index) const;
    // Picture index (kept within the set) at w x h, fitted inside it with keep_aspect.
    QImage get(int index, int w, int h, bool keep_aspect);

private:
    QVector<QImage> pictures_;
    QHash<quint64, QImage> scaled_;
};

}  // namespace qv
