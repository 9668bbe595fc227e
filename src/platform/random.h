#pragma once
#include <QByteArray>
#include <QString>
#include <random>

namespace qv::rt {

// Rnd(a, b): a uniformly drawn whole number with a <= k < b (a when b <= a).
int rnd(int a, int b);
double rnd_double();  // [0, 1)
// Seeds the game random source (tests); unseeded it starts from the system's entropy.
void seed_random(quint64 seed);
std::mt19937_64& random_engine();

// Cryptographically secure bytes and ids (tokens, nonces, unique ids).
QByteArray secure_bytes(int n);
QString secure_hex(int bytes = 16);

}  // namespace qv::rt
