#include "platform/random.h"

#include <QRandomGenerator>

namespace qv::rt {

std::mt19937_64& random_engine()
{
    static std::mt19937_64 engine(QRandomGenerator::system()->generate64());
    return engine;
}

void seed_random(quint64 seed) { random_engine().seed(seed); }

int rnd(int a, int b)
{
    if (b <= a)
        return a;
    std::uniform_int_distribution<qint64> dist(a, qint64(b) - 1);
    return int(dist(random_engine()));
}

double rnd_double() { return std::uniform_real_distribution<double>(0.0, 1.0)(random_engine()); }

QByteArray secure_bytes(int n)
{
    QByteArray out(qMax(0, n), Qt::Uninitialized);
    auto* gen = QRandomGenerator::system();
    for (int i = 0; i < out.size(); ++i)
        out[i] = char(gen->bounded(256));
    return out;
}

QString secure_hex(int bytes) { return QString::fromLatin1(secure_bytes(bytes).toHex()); }

}  // namespace qv::rt
