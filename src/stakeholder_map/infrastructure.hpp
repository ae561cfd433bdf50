#pragma once

// The infrastructure layer: the program's dealings with files and the network,
// behind the application's ports. It holds the project files (the JSON project
// repository with the record mapping and its JSON text), CSV export and import,
// the PDF report with its layout engine, the HTTP client, the release check and
// download, the usage statistics and the worker thread that network jobs run
// on. Through this one name the rest of the program reaches the CSV exporter
// and the JSON project repository; every other part is included from its own
// header by its users.
#include "stakeholder_map/infrastructure/exporters.hpp"
#include "stakeholder_map/infrastructure/repositories.hpp"
