#pragma once
// Bakes still scenery into few meshes: the mesh renderers of a subtree that share a material
// become one mesh per material on a new child of the subtree's root, and the baked renderers
// are switched off. A piece of road then costs a handful of draw calls instead of dozens.
//
// Only plain parts are baked: nodes whose sole component is a mesh renderer. The walk does
// not enter a node that carries any other component (an enemy, an animator, a collider),
// so what moves or is looked up keeps its own renderer. Blended parts stay as they are:
// they are sorted back to front one by one.
namespace engine {

class Node;

// Returns the number of renderers baked.
int MergeStaticMeshes(Node* root);

}  // namespace engine
