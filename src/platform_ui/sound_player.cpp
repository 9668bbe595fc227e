/*
 * Finds a WAV file for a requested sound and plays it through an engine reached by a lazily loaded
 * module. load() settles the path and creates the effect if audio is available; play() and stop()
 * then act on that effect, and make no sound where there is none. The module handle and the play
 * observer are shared by the whole process.
 */
#include "platform_ui/sound_player.h"

#include <QDir>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/log.h"
#include "platform_ui/module_loader.h"
#include "platform_ui/sound_engine.h"

namespace qv::rt {

namespace sound_engine {

namespace {
lazy_module<api>& library()
{
    static lazy_module<api> m(library_name, entry_point, api_version);
    return m;
}
}  // namespace

const api* get() { return library().get(); }

bool loaded() { return library().loaded(); }

}  // namespace sound_engine

static std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> o;
    return o;
}

sound_player::sound_player(QObject* parent) : QObject(parent) {}
sound_player::~sound_player() = default;

bool sound_player::audio_available()
{
    const sound_engine::api* api = sound_engine::get();
    return api && api->audio_available();
}

void sound_player::set_play_observer(std::function<void(const QString&)> o) { observer() = std::move(o); }

bool sound_player::load(const QString& dir, const QString& file)
{
    // Reset first, so that a failed load leaves no earlier sound that play() could start.
    effect_.reset();
    path_.clear();
    QString path = files::combine(dir, file);
    // A missing file, or one with another extension, is looked up as its WAV sibling: "tap.mp3"
    // becomes "tap.wav" in the same folder.
    if (!QFileInfo::exists(path) || QFileInfo(path).suffix().toLower() != QLatin1String("wav")) {
        const QFileInfo fi(path);
        const QString wav = fi.dir().filePath(fi.completeBaseName() + QStringLiteral(".wav"));
        if (QFileInfo::exists(wav))
            path = wav;
    }
    if (!QFileInfo::exists(path)) {
        log(0, QStringLiteral("sound not found: %1").arg(files::combine(dir, file)));
        return false;
    }
    path_ = path;
    if (audio_available())
        effect_.reset(sound_engine::get()->create(path_, volume_));  // loads now: play() starts at once
    return true;
}

void sound_player::play()
{
    if (path_.isEmpty())
        return;
    ++plays_;
    if (observer())
        observer()(path_);
    if (effect_)
        effect_->play();
}

void sound_player::stop()
{
    if (effect_)
        effect_->stop();
}

void sound_player::set_volume(double v)
{
    volume_ = std::clamp(v, 0.0, 1.0);
    if (effect_)
        effect_->set_volume(volume_);
}

}  // namespace qv::rt
