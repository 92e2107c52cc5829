#pragma once
// Native builds: makes Orvane Level's skin text and images, the files OrvaneLevel.rc
// embeds in the Windows library, findable through jt::platform::findResource under
// the same names and types. Runs where tests or tools set up, before a skin loads
// (allocates); a process holds one effect's resources at a time, so callers clear
// the platform's table first.
void registerLevelResources();
