// qv_flexpicgen: draws the flexibility games' pictures into the build's assets folder, a tool of its
// own so that the other pictures are not drawn again when only these change.
#include "flexibility_picture_set.h"
#include "generator_main.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_flexpicgen", QStringLiteral("Draws the flexibility games' pictures."),
        [] { return flexibility_picture_set::files(); },
        [](const QString& dir) { flexibility_picture_set::write(dir); });
}
