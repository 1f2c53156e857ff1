#ifdef SKINNED
const int MaxBones = 48;
uniform mat4 u_bones[MaxBones];
in vec4 a_joints;
in vec4 a_weights;

// Bone matrices already take the model to the world, so the skinned position is in world space.
mat4 SkinMatrix() {
    return u_bones[int(a_joints.x)] * a_weights.x + u_bones[int(a_joints.y)] * a_weights.y +
           u_bones[int(a_joints.z)] * a_weights.z + u_bones[int(a_joints.w)] * a_weights.w;
}
#endif
