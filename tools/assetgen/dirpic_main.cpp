// qv_dirpicgen: draws the arrows of Changing Directions into the build's assets folder.
#include "direction_picture_set.h"
#include "generator_main.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_dirpicgen", QStringLiteral("Draws the direction game's arrows."),
        [] { return direction_picture_set::files(); }, [](const QString& dir) { direction_picture_set::write(dir); });
}
