#pragma once
// Vector, rotation and scalar helpers in the engine's conventions (see Transform.h).

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace Engine::Math {

inline constexpr float Deg2Rad = 0.017453292519943295f;
inline constexpr float Rad2Deg = 57.29577951308232f;

// Rotation from Euler degrees (Z, then X, then Y) and back (each angle in [0, 360)).
glm::quat Euler(glm::vec3 degrees);
glm::vec3 ToEuler(glm::quat rotation);
glm::quat AngleAxis(float degrees, glm::vec3 axis);
// Rotation whose forward (+Z) is `forward` and whose up is as close to `up` as it can be.
// A zero forward gives the identity; a forward parallel to up picks another up.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0, 1, 0));
glm::quat FromToRotation(glm::vec3 from, glm::vec3 to);
// Spherical interpolation along the shorter arc; t clamped to [0, 1].
glm::quat Slerp(glm::quat a, glm::quat b, float t);
glm::quat SlerpUnclamped(glm::quat a, glm::quat b, float t);
glm::quat RotateTowards(glm::quat from, glm::quat to, float maxDegrees);
// Angle between rotations in degrees [0, 180].
float Angle(glm::quat a, glm::quat b);

// Unsigned angle between vectors in degrees [0, 180]; 0 when either is zero.
float Angle(glm::vec3 from, glm::vec3 to);
// Signed angle in degrees (-180, 180]: positive when the turn from `from` to `to` is clockwise
// looking along `axis` (the sign of dot(axis, cross(from, to))).
float SignedAngle(glm::vec3 from, glm::vec3 to, glm::vec3 axis);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);  // t clamped
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistance);
glm::vec3 ProjectOnPlane(glm::vec3 vector, glm::vec3 planeNormal);
glm::vec3 ClampMagnitude(glm::vec3 vector, float maxLength);

float Clamp01(float value);
float Lerp(float a, float b, float t);  // t clamped
float LerpUnclamped(float a, float b, float t);
float InverseLerp(float a, float b, float value);  // 0 when a == b
float MoveTowards(float current, float target, float maxDelta);
float Repeat(float t, float length);
float PingPong(float t, float length);
float DeltaAngle(float current, float target);  // shortest difference in degrees, (-180, 180]
float LerpAngle(float a, float b, float t);
bool Approximately(float a, float b);
float SmoothStep(float from, float to, float t);
int RoundToInt(float value);          // halves to the even neighbour (2.5 -> 2, 3.5 -> 4)
int RoundAwayFromZero(double value);  // halves away from zero (2.5 -> 3, -2.5 -> -3)

}  // namespace Engine::Math
