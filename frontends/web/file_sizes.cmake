# Writes SITE/tarn-files.json with the sizes of the program's files.
file(SIZE ${SITE}/tarn.wasm wasm)
file(SIZE ${SITE}/tarn.data data)
file(WRITE ${SITE}/tarn-files.json "{\"tarn.wasm\": ${wasm}, \"tarn.data\": ${data}}\n")
