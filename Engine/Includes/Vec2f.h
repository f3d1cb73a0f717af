// Vec2f: two floats, screen coordinates and 2D positions. Plain data; the default constructor
// leaves the components undefined.
#pragma once

struct Vec2f {
    float x, y;

    Vec2f() = default;
    constexpr Vec2f(float x_, float y_) : x(x_), y(y_) {}
    Vec2f(const Vec2f&) = default;
    Vec2f& operator=(const Vec2f&) = default;

    void Set(float x_, float y_) {
        x = x_;
        y = y_;
    }
    Vec2f operator+(const Vec2f& v) const { return Vec2f(x + v.x, y + v.y); }
    Vec2f operator-(const Vec2f& v) const { return Vec2f(x - v.x, y - v.y); }
    Vec2f& operator+=(const Vec2f& v) {
        x += v.x;
        y += v.y;
        return *this;
    }
    Vec2f operator*(float s) const { return Vec2f(x * s, y * s); }
    Vec2f& operator*=(float s) {
        x *= s;
        y *= s;
        return *this;
    }
};

inline constexpr Vec2f VEC2F_NULL(0.0f, 0.0f);
inline constexpr Vec2f VEC2F_ONE(1.0f, 1.0f);
