#pragma once

#include <string>
#include <vector>

class CVTKScene;

// The names of the renderer's actors that the scene-object list would show, in renderer order.
std::vector<std::string> ListedActors(CVTKScene& scene);
