#pragma once
// The skin text parser. Runs on the skin-loading thread (plug-in creation);
// allocates the skin and what its lines create, never locks.
class JtControlFactory;
class JtSkin;
class JtSkinReporter;
class JtStream;

// Parses the text line by line into a new skin bound to the factory's plug-in.
// The first line that is not accepted ends the parse; the skin keeps what came
// before. No skin (null) when nothing was accepted and the skin has no size, no
// pages and no background: an empty or missing text, or a refused first line.
JtSkin* parseSkin(JtStream* stream, JtControlFactory& factory);
// The same parse, telling the reporter (when not null) of each accepted line and of
// the refused one with the reason. The skin that results is the same either way.
JtSkin* parseSkin(JtStream* stream, JtControlFactory& factory, JtSkinReporter* reporter);

// The skin embedded in the plug-in library (resource "VORL_SKIN" of type
// "SKIN_FILE"), or null. No skin file is ever looked for on disk.
JtSkin* loadEmbeddedSkin(JtControlFactory& factory);
