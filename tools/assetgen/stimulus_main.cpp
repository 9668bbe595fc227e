// qv_stimulusgen: draws the games' stimulus pictures (faces, objects, symbols) and the corner
// masks of round tiles into the build's assets folder. A tool of its own, so that the other
// pictures and sounds are not drawn again when only these change (and the other way round).
#include "fonts.h"
#include "generator_main.h"
#include "stimulus_set.h"

int main(int argc, char** argv)
{
    using namespace qv::tools;
    return run_generator(
        argc, argv, "qv_stimulusgen", QStringLiteral("Draws Quorvel's stimulus pictures."),
        [] { return stimulus_set::files(); },
        [](const QString& dir) {
            fonts::load();
            stimulus_set::write(dir);
        });
}
