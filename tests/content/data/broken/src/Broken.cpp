// Names that do not exist: the asset check must report them.
void PlayMissing() { SendPlaySound("SFX_99"); SetSprite("btn_does_not_exist"); }
