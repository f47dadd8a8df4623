// What is drawn without a material: the picture, tinted.

vec4 Shade() { return Main() * tint; }
