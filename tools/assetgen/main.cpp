// qv_assetgen: draws the pictures and synthesises the sounds into the build's assets folder.
// Output depends only on this code and the Debian fonts, so every build writes the same files.
#include "fonts.h"
#include "game_badge_set.h"
#include "generator_main.h"
#include "picture_set.h"
#include "sound_set.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_assetgen", QStringLiteral("Generates Quorvel's pictures and sounds."),
        [] { return picture_set::files() + game_badge_set::files() + sound_set::files(); },
        [](const QString& dir) {
            fonts::load();
            picture_set::write(dir);
            game_badge_set::write(dir);
            sound_set::write(dir);
        });
}
