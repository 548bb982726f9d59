// Help: the document of the chosen interface language, opened from the executable's folder.
#pragma once

// Opens nothing while no language is chosen; a missing document is not reported.
void OpenHelpFile();
