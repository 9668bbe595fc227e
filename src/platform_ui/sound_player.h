#pragma once
// A short sound effect: a WAV file loaded (preloaded) from a folder and played on request.
// A name ending in another extension falls back to the WAV file of the same name (this Qt
// plays WAV only). Qt Multimedia is loaded with the first sound (sound_engine.h). Without an
// audio device it stays silent; every play request is still
// counted and reported to the play observer, which tests use in place of sound output.
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace qv::rt {

namespace sound_engine {
class effect;
}

class sound_player : public QObject {
    Q_OBJECT
public:
    explicit sound_player(QObject* parent = nullptr);
    ~sound_player() override;

    // False when the file is missing (the player then stays silent).
    bool load(const QString& dir, const QString& file);
    bool loaded() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    void play();
    void stop();
    void set_volume(double v);
    int play_count() const { return plays_; }

    static bool audio_available();
    // Receives the path of every sound played (nullptr: none).
    static void set_play_observer(std::function<void(const QString& path)> observer);

private:
    QString path_;
    std::unique_ptr<sound_engine::effect> effect_;
    double volume_ = 1.0;
    int plays_ = 0;
};

}  // namespace qv::rt
