// qv_gamepicgen: draws the memory games' picture sets (category pictures and shape cut-outs)
// into the build's assets folder, a tool of its own so that the other pictures are not drawn
// again when only these change.
#include "game_picture_set.h"
#include "generator_main.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_gamepicgen", QStringLiteral("Draws the memory games' pictures."),
        [] { return game_picture_set::files(); }, [](const QString& dir) { game_picture_set::write(dir); });
}
