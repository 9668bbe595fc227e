/*
 * Plays WAV effects through QSoundEffect, offered as a table of functions behind one exported C
 * symbol. Nothing here keeps the effects it creates, so deleting them is up to the caller.
 */
#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "platform_ui/sound_engine.h"

namespace qv::rt::sound_engine {

namespace {

class qt_effect : public effect {
public:
    qt_effect(const QString& path, double volume)
    {
        e_.setSource(QUrl::fromLocalFile(path));
        e_.setVolume(float(volume));
    }
    void play() override
    {
        // Playing an effect that still sounds starts it over.
        e_.stop();
        e_.play();
    }
    void stop() override { e_.stop(); }
    void set_volume(double v) override { e_.setVolume(float(v)); }

private:
    QSoundEffect e_;
};

bool audio_available()
{
    // Asked once per run; a device plugged in later does not change the answer.
    static const bool available = !QMediaDevices::audioOutputs().isEmpty();
    return available;
}

effect* create(const QString& path, double volume) { return new qt_effect(path, volume); }

const api table{api_version, audio_available, create};

}  // namespace

}  // namespace qv::rt::sound_engine

extern "C" Q_DECL_EXPORT const qv::rt::sound_engine::api* qv_sound_engine_api() { return &qv::rt::sound_engine::table; }
