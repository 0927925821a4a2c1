#pragma once
// After-conversion hook of the program.
class TnDataModule;

class TTarvoJobCadastro {
public:
    // Hands the sender to the framework's default job of the registrations.
    static void DepoisConverter(TnDataModule* sender);
};
