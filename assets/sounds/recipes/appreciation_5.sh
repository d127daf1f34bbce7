# Spoken praise: "Good job!"
say "$out" "Good job!"
