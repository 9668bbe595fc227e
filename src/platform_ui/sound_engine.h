#pragma once
// The engine behind rt::sound_player. Qt Multimedia lives in its own library, "libqv_sound.so",
// loaded with the first sound a game loads: linked into the application, it and the sound
// server's client would be loaded (and the server contacted) in every run, also in runs that
// never play a sound. Only Qt types cross this boundary.
#include <QString>

namespace qv::rt::sound_engine {

// One loaded WAV effect.
class effect {
public:
    virtual ~effect() = default;
    virtual void play() = 0;
    virtual void stop() = 0;
    virtual void set_volume(double v) = 0;
};

struct api {
    int version;
    bool (*audio_available)();
    // Loads the file now, so play() starts at once.
    effect* (*create)(const QString& path, double volume);
};
constexpr int api_version = 1;
// The symbol the library exports: `const api* qv_sound_engine_api()`.
constexpr const char* entry_point = "qv_sound_engine_api";
constexpr const char* library_name = "qv_sound";

// Loads the library on first use; nullptr (logged once) when it cannot be loaded.
const api* get();
// Whether the library has been loaded in this run.
bool loaded();

}  // namespace qv::rt::sound_engine
