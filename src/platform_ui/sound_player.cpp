#include "platform_ui/sound_player.h"

#include <QAudioDevice>
#include <QDir>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include "platform/files.h"
#include "platform/log.h"

namespace qv::rt {

static std::function<void(const QString&)>& observer()
{
    static std::function<void(const QString&)> o;
    return o;
}

sound_player::sound_player(QObject* parent) : QObject(parent) {}
sound_player::~sound_player() = default;

bool sound_player::audio_available()
{
    static const bool available = !QMediaDevices::audioOutputs().isEmpty();
    return available;
}

void sound_player::set_play_observer(std::function<void(const QString&)> o) { observer() = std::move(o); }

bool sound_player::load(const QString& dir, const QString& file)
{
    delete effect_;
    effect_ = nullptr;
    path_.clear();
    QString path = files::combine(dir, file);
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
    if (audio_available()) {
        effect_ = new QSoundEffect(this);
        effect_->setSource(QUrl::fromLocalFile(path_));  // loads now, so play() starts at once
        effect_->setVolume(float(volume_));
    }
    return true;
}

void sound_player::play()
{
    if (path_.isEmpty())
        return;
    ++plays_;
    if (observer())
        observer()(path_);
    if (effect_) {
        effect_->stop();
        effect_->play();
    }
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
        effect_->setVolume(float(volume_));
}

}  // namespace qv::rt
