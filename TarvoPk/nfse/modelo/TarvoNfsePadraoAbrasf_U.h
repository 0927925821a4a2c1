#pragma once
// The ABRASF request documents built from the RPS rows of a run, for the
// object-model generators whose providers speak ABRASF 1.0 or 2.01.
//
// The builders write the bare tree: no namespace, no prefix, no attribute
// but the Id of the lot and of each RPS, and every element, empty ones
// included. The caller prunes the empty elements, serialises the document,
// turns the "UTF-16" of the declaration into "UTF-8" and rewrites the start
// tags its provider wants (namespace declarations, the lot's versao); then
// its transmitter signs and sends the text.
//
// Elements are made by two operations only: append (LoteRps, each Rps and
// each RPS block) and child by name (everything else), so the children of an
// element appear in the order in which they are first written, whatever the
// order of the dataset's columns.
//
// Values: text as the column holds it (no trimming, no width); integers as
// decimal digits; yes/no as "1" (true) or "2" (false or null); amounts and
// the rate through TnNfseUtils::IntFormatFloat with 2 decimals (null: 0.00).
//
// Each call builds a fresh document that the caller owns; an error raised
// while reading a column (a reference the mapper left unbound, a substituted
// RPS number that is not a whole number) propagates and no document is
// returned. The builders keep no state: one shared instance serves the
// process.
#include "nfse/TarvoNfseClasses_U.h"
#include "xml/nXMLDocument.h"
#include <memory>

class TnGeradorXmlDocPadraoAbrasf {
public:
    // EnviarLoteRpsEnvio of ABRASF 1.0 over every row of request.CdsRps:
    // the header (NumeroLote, Cnpj, InscricaoMunicipal) from the first row,
    // QuantidadeRps the number of rows, one Rps/InfRps per row (Id "InfRps"
    // + row number) under one ListaRps, which an empty dataset does not get.
    // The dataset is left past its last row.
    std::unique_ptr<TnXMLDocument> GerarLote(TnGeradorLoteRequest request);
};

class TnGeradorXmlDocPadraoAbrasf201 {
public:
    // EnviarLoteRpsEnvio of ABRASF 2.01 over every row: as the 1.0 lot, the
    // provider's Cnpj inside CpfCnpj, each row a Rps holding an
    // InfDeclaracaoPrestacaoServico (Id "InfRps" + row number). The dataset
    // is left past its last row.
    std::unique_ptr<TnXMLDocument> GerarLote(TnGeradorLoteRequest request);
    // GerarNfseEnvio of ABRASF 2.01 for the first row only, its declaration
    // with the Id "rps1"; an empty dataset gives the root, Rps and the
    // declaration with its Id and nothing else. The dataset stays on its
    // first row.
    std::unique_ptr<TnXMLDocument> GerarNfse(TnGeradorLoteRequest request);
};

// The shared instances, created on first use and kept for the process.
TnGeradorXmlDocPadraoAbrasf& GeradorXmlDocPadraoAbrasf();
TnGeradorXmlDocPadraoAbrasf201& GeradorXmlDocPadraoAbrasf201();
