// The concatenative manager while no concatenative library is there: no
// voice is concatenative and every setting is accepted and dropped.
#include <ulxsynth/concatmanager.h>

Mutex ConcatenationManager::m_protectConcatenationEngineLoad;

ConcatenationManager::ConcatenationManager(SynthThread *owner) : m_owner(owner) {}

ConcatenationManager::~ConcatenationManager() {}

int ConcatenationManager::engineSupportsConcatenative(unsigned char, unsigned char) {
    return 0;
}

int ConcatenationManager::usingConcatenativeEngine() {
    return 0;
}

int ConcatenationManager::voiceIsConcatenative(int32_t) {
    return 0;
}

int ConcatenationManager::voiceNeedsUpsampled() {
    return 0;
}

int32_t ConcatenationManager::getActiveSampleRate() {
    return 0;
}

void ConcatenationManager::registerCallback(int, void *, void *) {}

void ConcatenationManager::registerSampleCallback(void *, void *) {}

int ConcatenationManager::setParam(int32_t, int32_t, int) {
    return 0;
}

void ConcatenationManager::setZembrelParam(int32_t, double) {}

void ConcatenationManager::setZembrelParam(int32_t, int32_t) {}

void ConcatenationManager::setZembrelParam(int32_t, const char *) {}

int ConcatenationManager::processStarCommand(const char *) {
    return 0;
}
