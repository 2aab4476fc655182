/*
 * Builds one persistent object that carries the services, using the presence of VoboAdManager as
 * the sign that this was already done.
 */
#include "services/ServicesBootstrap.h"

#include "platform/engine/GameObject.h"
#include "services/AFWrapper.h"
#include "services/AdNetworkScript.h"
#include "services/CtavixCPE.h"
#include "services/CtavixTrace.h"
#include "services/VoboAdManager.h"

namespace meadow {

GameObject* ServicesBootstrap::Create() {
    if (VoboAdManager* ads = VoboAdManager::Instance()) return ads->gameObject();
    GameObject* go = GameObject::Create("Services");
    GameObject::DontDestroyOnLoad(go);
    // An instance that already exists elsewhere is kept, and no second one is added. Tracking must
    // precede the ad facade, which records its results through it.
    if (!CtavixTrace::Instance()) go->AddComponent<CtavixTrace>();
    go->AddComponent<AFWrapper>();
    go->AddComponent<VoboAdManager>();
    if (!AdNetworkScript::Instance()) go->AddComponent<AdNetworkScript>();
    if (!CtavixCPE::Instance()) go->AddComponent<CtavixCPE>();
    return go;
}

}  // namespace meadow
