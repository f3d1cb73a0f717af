// The particle element pool: the pool code instantiated for the particle records.
#include "Engine/Anim/ParticlesManager_Z.h"

#include "Engine/Anim/DataManagerCode_Z.h"

template class DataManager_Z<_ParticleElement_Z>;

ParticlesManager_Z::ParticlesManager_Z() : DataManager_Z<_ParticleElement_Z>("ParticlesManager") {}
